// SPDX-License-Identifier: MIT
#pragma once
// The widgets that stand for controls where Qt's own do not behave as the control does.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>
#include <functional>

// Typing stops when the text fills the edit, as in an edit that does not scroll sideways.
// Text the program put there may be wider; the user can still shorten it.
class FitWidthValidator : public QValidator {
public:
    explicit FitWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override {
        const QFontMetrics metrics(m_edit->font());
        const int width = metrics.horizontalAdvance(input);
        return width > AvailableWidth() && width > metrics.horizontalAdvance(m_edit->text())
                   ? Invalid
                   : Acceptable;
    }

private:
    int AvailableWidth() const {
        QStyleOptionFrame option;
        option.initFrom(m_edit);
        option.lineWidth =
            m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit);
        const QRect contents =
            m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_edit);
        const QMargins margins = m_edit->textMargins();
        const int horizontalMargin = 2; // the line edit's own inner margin on each side
        return contents.width() - margins.left() - margins.right() - 2 * horizontalMargin;
    }

    QLineEdit* m_edit;
};

// A list box tells of a double click anywhere in it, with or without an item under it.
// Its current row is where the keyboard is in the list, so the list has one only while it has
// the keyboard: a screen reader hears the current row as focused, and would otherwise hear it
// beside the control that has the keyboard. The keyboard comes back to the selected row.
class ListBoxView : public QListView {
public:
    ListBoxView(QWidget* parent, std::function<void()> onDoubleClick)
        : QListView(parent), m_onDoubleClick(std::move(onDoubleClick)) {}

    // Selects `index` alone, the keyboard's row too while the list has the keyboard.
    void SelectOnly(const QModelIndex& index) {
        if (hasFocus())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }

    // The rows are placed in batches between events (see NewListBox): a row asked for before its
    // batch has no place yet, and is scrolled to once it has one.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        m_pendingScroll = QPersistentModelIndex();
        if (index.isValid() && !visualRect(index).isValid()) {
            m_pendingScroll = index;
            m_pendingHint = hint;
            return;
        }
        QListView::scrollTo(index, hint);
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (!currentIndex().isValid() && !selected.isEmpty())
            selectionModel()->setCurrentIndex(selected.front(), QItemSelectionModel::NoUpdate);
        QListView::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QListView::focusOutEvent(event);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QListView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            m_onDoubleClick();
    }

    // Qt's view selects a neighbour in place of a removed current row; a list box selects
    // nothing, so a second "删除条目" cannot delete an item the user never picked.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override {
        const int current = currentIndex().row();
        if (current >= start && current <= end)
            selectionModel()->clear();
        QListView::rowsAboutToBeRemoved(parent, start, end);
    }

    void timerEvent(QTimerEvent* event) override {
        QListView::timerEvent(event);
        if (m_pendingScroll.isValid() && visualRect(m_pendingScroll).isValid())
            scrollTo(m_pendingScroll, m_pendingHint);
    }

private:
    std::function<void()> m_onDoubleClick;
    QPersistentModelIndex m_pendingScroll;
    ScrollHint m_pendingHint = EnsureVisible;
};

// A label draws its lines of text a quarter of a line apart: the faces that stand in for the
// Song face draw the hints' arrows as tall as a line, so they would touch the text beside them.
class LabelView : public QLabel {
public:
    LabelView(const QString& text, Qt::Alignment alignment, QWidget* parent)
        : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setAlignment(alignment | Qt::AlignTop);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int flags = static_cast<int>(alignment()) | Qt::TextWordWrap;
        QRect rest = contentsRect();
        for (const QString& line : text().split(QLatin1Char('\n'))) {
            style()->drawItemText(&painter, rest, flags, palette(), isEnabled(), line,
                                  foregroundRole());
            const int height =
                std::max(metrics.boundingRect(rest, flags, line).height(), metrics.height());
            rest.setTop(rest.top() + height + metrics.leading() + metrics.height() / 4);
        }
    }
};
