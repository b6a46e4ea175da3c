// SPDX-License-Identifier: MIT
#pragma once
// Icons from PNG files read as PNG. Qt's reader, asked to find a file's format itself, first
// loads every image-format plugin (GIF, ICO, JPEG, SVG with QtSvg) to ask each whether it reads
// the file, even a PNG, which Qt reads itself.
#include <QIcon>
#include <QStringList>

// One icon with an image of each file, in the sizes the files have.
QIcon PngIcon(const QStringList& files);
