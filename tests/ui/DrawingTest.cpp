// SPDX-License-Identifier: MIT
// What the windows draw, rendered at the scales of common screens: lines that must be there,
// and room that must be left.
#include "DialogWindow.h"
#include "MainWindowFixture.h"
#include "ResourceIds.h"
#include "SaveJieGuoDlg.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const qreal kScales[] = {1, 1.25, 1.5, 2};

// The widget and everything on it, as a screen of this scale shows it, over white.
QImage Render(QWidget& widget, qreal scale) {
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Whether a line of one colour, darker than the list's face, runs through the pixels
// `count` steps from `start` in direction `step`.
bool IsLine(const QImage& image, QPoint start, QPoint step, int count, int faceLightness) {
    const QColor first = image.pixelColor(start);
    if (first.lightness() >= faceLightness)
        return false;
    for (int i = 1; i < count; ++i)
        if (image.pixelColor(start + i * step) != first)
            return false;
    return true;
}

class Drawing : public MainWindowFixture {};

TEST_F(Drawing, TheListBoxHasItsFourBordersAtEveryScale) {
    WriteList({"0.035 一年定期", "0.04 两年定期"});
    CTavoDlg& dialog = Open();
    QWidget& window = dialog.Window();
    QListView& list =
        window.findChild<QListView*>(QString::number(IdNumber(MainWindowId::RateList)))[0];
    const QRectF area(list.mapTo(&window, QPoint(0, 0)), QSizeF(list.size()));
    for (const qreal scale : kScales) {
        SCOPED_TRACE(scale);
        const QImage image = Render(window, scale);
        const int face = image
                             .pixelColor(QPoint(std::lround(area.center().x() * scale),
                                                std::lround((area.bottom() - 4) * scale)))
                             .lightness();
        const QRect device(std::lround(area.x() * scale), std::lround(area.y() * scale),
                           std::lround(area.width() * scale), std::lround(area.height() * scale));
        // Within two pixels of each edge, along its middle half.
        const auto edgeFound = [&](QPoint edge, QPoint along, QPoint across, int length) {
            for (int offset = -2; offset <= 2; ++offset)
                if (IsLine(image, edge + offset * across, along, length, face))
                    return true;
            return false;
        };
        const int w = device.width() / 2, h = device.height() / 2;
        const QPoint right(1, 0), down(0, 1);
        EXPECT_TRUE(edgeFound(QPoint(device.left() + w / 2, device.top()), right, down, w))
            << "top";
        EXPECT_TRUE(edgeFound(QPoint(device.left() + w / 2, device.bottom()), right, down, w))
            << "bottom";
        EXPECT_TRUE(edgeFound(QPoint(device.left(), device.top() + h / 2), down, right, h))
            << "left";
        EXPECT_TRUE(edgeFound(QPoint(device.right(), device.top() + h / 2), down, right, h))
            << "right";
    }
}

// The largest run of rows without ink between the first and the last row with ink.
int WidestGap(const QImage& image) {
    int first = -1, last = -1;
    std::vector<bool> ink(image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 224) {
                ink[y] = true;
                break;
            }
        if (ink[y]) {
            last = y;
            if (first < 0)
                first = y;
        }
    }
    int widest = 0, run = 0;
    for (int y = first; y >= 0 && y <= last; ++y) {
        run = ink[y] ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

TEST_F(Drawing, TheHintArrowsStandApartFromTheirText) {
    WriteList({});
    Open();
    modals.ExpectDialog<CSaveJieGuoDlg>(IDD_SAVE_RECORD, [&](CSaveJieGuoDlg& dialog) {
        for (const SaveRecordId hint : {SaveRecordId::InterestHint, SaveRecordId::TimeUnitHint,
                                        SaveRecordId::PrincipalHint}) {
            QWidget& label = dialog.Window().ItemOrThrow(IdNumber(hint));
            for (const qreal scale : kScales) {
                SCOPED_TRACE(testing::Message() << IdNumber(hint) << " at " << scale);
                EXPECT_GE(WidestGap(Render(label, scale)), std::lround(2 * scale));
            }
        }
        dialog.SendCommand(SaveRecordId::Cancel);
    });
    m_dialog->SendCommand(MainWindowId::SaveRecord);
}

} // namespace
