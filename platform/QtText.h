// SPDX-License-Identifier: MIT
#pragma once
// Conversions between the program's text (GBK bytes) and the toolkit's strings.
#include "GbkText.h"

#include <QString>

QString ToQt(const GbkText& text);
GbkText FromQt(const QString& text);
