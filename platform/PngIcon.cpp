// SPDX-License-Identifier: MIT
#include "PngIcon.h"

#include <QImageReader>
#include <QPixmap>

// Decodes each file strictly as PNG into one icon; an unreadable file yields a null pixmap, adding
// nothing.
QIcon PngIcon(const QStringList& files) {
    QIcon icon;
    for (const QString& file : files) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
