// SPDX-License-Identifier: MIT
#include "QtText.h"

// Converts GBK text to Qt strings and back, through UTF-8 both ways.
QString ToQt(const GbkText& text) {
    const std::string utf8 = GbkToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

GbkText FromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The view borrows the bytes of `utf8`, which must outlive this call.
    return GbkText::FromUtf8(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
