// SPDX-License-Identifier: MIT
#include "DialogUnits.h"

#include "DialogTemplate.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace {

// MulDiv: a × b / c rounded to the nearest whole number.
int Scale(int a, int b, int c) {
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

} // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    QFont font;
    // "宋体" is the Song face of Chinese Windows; here the installed Song (Ming) faces stand in
    // for it, AR PL UMing first as its metrics are those of the original face.
    const QString face = QString::fromUtf8(dialogTemplate.fontFace);
    font.setFamilies(QStringList{face, QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                                 QStringLiteral("Noto Serif CJK SC"),
                                 QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(dialogTemplate.pointSize);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (width / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::X(int units) const {
    return Scale(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const {
    return Scale(units, m_baseY, 8);
}
