// SPDX-License-Identifier: MIT
#pragma once
// Dialog units: a quarter of the dialog font's average character width across, an eighth of
// its height down, so the templates keep their proportions with any font and screen scale.
#include <QFont>
#include <QRect>

struct DialogTemplate;

QFont DialogFont(const DialogTemplate& dialogTemplate);

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

private:
    int m_baseX;
    int m_baseY;
};
