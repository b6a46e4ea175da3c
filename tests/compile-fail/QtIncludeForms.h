// SPDX-License-Identifier: MIT
// clang-format off
// Includes as a file in ui/ or core/ might write them, in any order and spacing; the reading in
// cmake/QtFreeFolders.cmake must name the Qt ones, each with its line, and no other.
#include <QWidget>
#include <queue>
#include <QtWidgets/QWidget>
#include "QtText.h"
  #  include "qt6/QtCore/qconfig.h"
#include <string>
#include <quadmath.h>
#include "Gbk.h"
#include <QtGlobal>
#include <qt6/Qsci/qsciscintilla.h>
#include </usr/include/x86_64-linux-gnu/qt6/QtCore/qtconfigmacros.h>
