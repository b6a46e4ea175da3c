// SPDX-License-Identifier: MIT
// End to end with Qt's real windows: the main window's own modal run, real message boxes, a
// real file chooser and a real nested dialog, answered as a user would through the keyboard
// and mouse.
#include "Constants.h"
#include "ModalWatcher.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QtModalHost.h"
#include "RateListFiles.h"
#include "RateListKeeper.h"
#include "ResourceIds.h"
#include "TavoDlg.h"
#include "TestText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool IsMainWindow(QWidget& window) {
    return window.windowTitle() == QStringLiteral("Corvel V1.0");
}

// A step taken on the main window once it is the modal window; another window is not its turn.
std::function<bool(QWidget&)> OnMainWindow(std::function<void(QWidget&)> act) {
    return [act = std::move(act)](QWidget& window) {
        if (!IsMainWindow(window))
            return false;
        act(window);
        return true;
    };
}

QLineEdit& Edit(QWidget& window, MainWindowId id) {
    return *window.findChild<QLineEdit*>(QString::number(IdNumber(id)));
}

// Clicks the message box's only button once it shows `text`.
auto AnswerMessage(const QString& text, std::string* seen = nullptr) {
    return [=](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        if (!box)
            return false;
        if (seen)
            *seen = box->text().toStdString();
        EXPECT_EQ(box->text(), text);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        return true;
    };
}

// Picks the main window's menu command `command` once the main window shows.
auto ChooseMenuCommand(MainWindowId command) {
    return OnMainWindow([command](QWidget& window) {
        window.findChild<QAction*>(QString::number(IdNumber(command)))->trigger();
    });
}

// Types `path` into the file chooser's name box and presses Enter; the chooser's title is
// checked when one is given.
auto ChooseFile(const QString& path, const QString& title = {}) {
    return [path, title](QWidget& window) {
        auto* chooser = qobject_cast<QFileDialog*>(&window);
        if (!chooser)
            return false;
        if (!title.isEmpty()) {
            EXPECT_EQ(chooser->windowTitle(), title);
        }
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    };
}

class RealWindows : public testing::Test {
protected:
    void SetUp() override {
        folder.Write(CProgramFiles::kListFile, EncodeRateList({"0.035 一年定期"}));
    }
    ProgramFolder folder;
};

TEST_F(RealWindows, ComputeByKeyboardThenCloseWithEscape) {
    ModalWatcher watcher;
    watcher
        .Then(OnMainWindow([](QWidget& window) {
            QTest::keyClicks(&Edit(window, MainWindowId::Principal),
                             QStringLiteral("0000")); // after the shown 0
            Edit(window, MainWindowId::Rate).clear();
            QTest::keyClicks(&Edit(window, MainWindowId::Rate), QStringLiteral("0.035"));
            QTest::keyClick(&Edit(window, MainWindowId::Rate), Qt::Key_Return);
        }))
        .Then(AnswerMessage(QStringLiteral("利息：0.00，共 1 位数")))
        .Then(OnMainWindow([](QWidget& window) {
            // The keyboard is back with the main window, so its menu's shortcuts work.
            EXPECT_EQ(QApplication::activeWindow(), &window);
            Edit(window, MainWindowId::Time).setText(QStringLiteral("1"));
            QTest::keyClick(
                window.findChild<QPushButton*>(QString::number(IdNumber(MainWindowId::Compute))),
                Qt::Key_Space);
        }))
        .Then(AnswerMessage(QStringLiteral("利息：0.00，共 1 位数")))
        .Then(OnMainWindow([](QWidget& window) {
            // The edits are bound at the next exchange; typing replaced the principal's 0.
            Edit(window, MainWindowId::Principal).setText(QStringLiteral("10000"));
            QTest::keyClick(&Edit(window, MainWindowId::Time), Qt::Key_Enter);
        }))
        .Then(AnswerMessage(QStringLiteral("利息：350.00，共 3 位数")))
        .Then(OnMainWindow([](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); }));
    CRateListKeeper keeper;
    CTavoDlg dialog(keeper);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(DecodeRateList(folder.Read(CProgramFiles::kListFile)),
              std::vector<std::string>{"0.035 一年定期"});
}

TEST_F(RealWindows, OpenARateTableThroughTheRealChooser) {
    std::filesystem::create_directory(folder / "tables");
    folder.Write("tables/other.lilv", EncodeRateList({"0.1 other", "0.2 more"}));
    const QString path = QString::fromStdString(folder.PathText("tables/other.lilv"));
    ModalWatcher watcher;
    watcher.Then(ChooseMenuCommand(MainWindowId::OpenRateTable))
        .Then(ChooseFile(path, QStringLiteral("打开利率表")))
        .Then(ChooseMenuCommand(MainWindowId::Exit));
    CRateListKeeper keeper;
    CTavoDlg dialog(keeper);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(DecodeRateList(folder.Read(CProgramFiles::kListFile)),
              (std::vector<std::string>{"0.1 other", "0.2 more"}));
}

// A table opened from outside asks in a real question box before it replaces the list: Enter
// answers its default, 否, and keeps the list; 是 replaces it. The window stays either way.
TEST_F(RealWindows, ARateTableFromOutsideAsksBeforeReplacingTheList) {
    folder.Write("共享 利率.lilv", EncodeRateList({"0.1 other", "0.2 more"}));
    const struct {
        bool clickYes; // or press Enter
        std::vector<std::string> listAfter;
    } cases[] = {
        {false, {"0.035 一年定期"}},
        {true, {"0.1 other", "0.2 more"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clickYes);
        ModalWatcher watcher;
        watcher
            .Then([&](QWidget& window) {
                auto* box = qobject_cast<QMessageBox*>(&window);
                if (!box)
                    return false;
                EXPECT_EQ(box->text(),
                          QStringLiteral("是否用“共享 利率.lilv”中的 2 个条目替换预设利率列表？"));
                EXPECT_EQ(box->icon(), QMessageBox::Question);
                EXPECT_EQ(box->buttons().size(), 2);
                EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("否(&N)"));
                if (c.clickYes) {
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == QStringLiteral("是(&Y)"))
                            QTest::mouseClick(button, Qt::LeftButton);
                } else
                    QTest::keyClick(box, Qt::Key_Return);
                return true;
            })
            .Then(OnMainWindow([](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); }));
        CRateListKeeper keeper;
        CTavoDlg dialog(keeper, folder / "共享 利率.lilv");
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(DecodeRateList(folder.Read(CProgramFiles::kListFile)), c.listAfter);
    }
}

// A progress window belongs to the window it comes over and carries that window's caption.
TEST_F(RealWindows, AProgressWindowCarriesItsOwnersCaption) {
    CRateListKeeper keeper;
    CTavoDlg dialog(keeper);
    QString caption;
    ModalWatcher watcher;
    watcher.Then(OnMainWindow([&](QWidget& window) {
        {
            QtModalHost host;
            const auto progress = host.BeginProgress(&dialog, "正在打开 表.lilv……"_gbk, true);
            if (auto* shown = window.findChild<QProgressDialog*>())
                caption = shown->windowTitle();
        }
        QTest::keyClick(&window, Qt::Key_Escape);
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, QStringLiteral("Corvel V1.0"));
}

TEST_F(RealWindows, AFailureShowsARealStopBoxAndTheAboutBoxNests) {
    std::filesystem::remove(folder / CProgramFiles::kListFile);
    std::string reported;
    ModalWatcher watcher;
    watcher
        .Then([&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (!box)
                return false;
            reported = box->text().toStdString();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        })
        .Then(OnMainWindow([](QWidget& window) {
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("3")), Qt::LeftButton);
        }))
        .Then([](QWidget& window) {
            if (window.windowTitle() != QStringLiteral("关于 Corvel"))
                return false;
            EXPECT_TRUE(
                window.findChild<QLabel*>()->text().startsWith(QStringLiteral("版本：1.0")));
            QTest::keyClick(&window, Qt::Key_Return);
            return true;
        })
        .Then(OnMainWindow([](QWidget& window) { window.close(); }));
    CRateListKeeper keeper;
    CTavoDlg dialog(keeper);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(reported, "没有找到 " + folder.PathText(CProgramFiles::kListFile) + "。");
    EXPECT_FALSE(folder.Exists(CProgramFiles::kListFile)) << "closing wrote a list never changed";
}

// A message names files and entries that the user chose; whatever they hold is shown as it is,
// never read as markup.
TEST(RealMessageBoxes, ShowTheirTextAsItIs) {
    const QString text = QStringLiteral("已保存到“<b>粗体</b>  两个空格.tavo”文件中");
    for (const MessageStyle type : {MB_OK, MB_ICONEXCLAMATION, MB_ICONINFORMATION, MB_ICONSTOP,
                                    MB_YESNOCANCEL | MB_ICONQUESTION}) {
        SCOPED_TRACE(static_cast<unsigned>(type));
        Qt::TextFormat format = Qt::AutoText;
        ModalWatcher watcher;
        watcher.Then([&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (!box)
                return false;
            format = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->textFormat();
            EXPECT_EQ(box->text(), text);
            QTest::keyClick(box, Qt::Key_Escape);
            return true;
        });
        QtModalHost host;
        host.MessageBox(nullptr, Gbk(text.toStdString()), "提示"_gbk, type);
        EXPECT_EQ(format, Qt::PlainText);
    }
}

// A question whose Yes loses something has No as its default: a reflexive Enter answers No.
TEST(RealMessageBoxes, EnterAnswersTheDefaultButton) {
    const struct {
        MessageStyle type;
        QString defaultButton;
        int answer;
    } cases[] = {
        {MB_ICONQUESTION | MB_YESNO, QStringLiteral("是(&Y)"), IDYES},
        {MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, QStringLiteral("否(&N)"), IDNO},
        {MB_ICONQUESTION | MB_YESNOCANCEL | MB_DEFBUTTON2, QStringLiteral("否(&N)"), IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.type));
        ModalWatcher watcher;
        watcher.Then([&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (!box)
                return false;
            EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        });
        QtModalHost host;
        EXPECT_EQ(host.MessageBox(nullptr, "是否退出？"_gbk, "提示"_gbk, c.type), c.answer);
    }
}

// After a chooser and the stop box of the file it chose, the keyboard is back with the main
// window: Alt+F opens its menu rather than typing into an edit.
TEST_F(RealWindows, TheKeyboardComesBackAfterAChooserAndAStopBox) {
    const QString path = QString::fromStdString(folder.PathText("不在.tavo"));
    ModalWatcher watcher;
    watcher.Then(ChooseMenuCommand(MainWindowId::OpenRecord))
        .Then(ChooseFile(path))
        .Then(AnswerMessage(QStringLiteral("没有找到 不在.tavo。")))
        .Then(OnMainWindow([](QWidget& window) {
            EXPECT_EQ(QApplication::activeWindow(), &window);
            window.close();
        }));
    CRateListKeeper keeper;
    CTavoDlg dialog(keeper);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The real chooser's window is gone before the window its choice opens: a screen reader walks
// every window of the program, hidden ones too.
TEST_F(RealWindows, AChoosersWindowIsGoneBeforeTheWindowItsChoiceOpens) {
    folder.Write("记录.tavo", "本金：10000\r\n");
    const QString path = QString::fromStdString(folder.PathText("记录.tavo"));
    int choosersLeft = -1;
    ModalWatcher watcher;
    watcher.Then(ChooseMenuCommand(MainWindowId::OpenRecord))
        .Then(ChooseFile(path))
        .Then([&](QWidget& window) {
            if (!window.windowTitle().startsWith(QStringLiteral("记录.tavo")))
                return false;
            choosersLeft = 0;
            for (QWidget* other : QApplication::topLevelWidgets())
                choosersLeft += qobject_cast<QFileDialog*>(other) != nullptr;
            QTest::keyClick(&window, Qt::Key_Escape);
            return true;
        })
        .Then(OnMainWindow([](QWidget& window) { window.close(); }));
    CRateListKeeper keeper;
    CTavoDlg dialog(keeper);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(choosersLeft, 0);
}

} // namespace
