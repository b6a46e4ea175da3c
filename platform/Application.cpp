// SPDX-License-Identifier: MIT
#include "Application.h"

#include "ChooserFolder.h"
#include "CommandLine.h"
#include "PngIcon.h"
#include "SessionEnd.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

namespace {

CWinApp* g_pApp = nullptr;
QtMessageHandler g_qtMessages = nullptr;

// While the toolkit starts, its one fatal message is that no platform plugin could open a
// display; Qt would abort with advice to reinstall, the program ends with a plain message.
void EndOnFatalStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        EndWithoutDisplay();
    g_qtMessages(type, context, text);
}

// The style as Qt makes it, but for the icon of a menu bar's overflow button, which every menu
// bar asks for when it is made: Qt reads its PNG files in a way that loads every image-format
// plugin at start. Here they are read as the PNG files they are.
class MenuBarStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The program's windows run left to right.
        const QString name = QStringLiteral(":/qt-project.org/styles/commonstyle/images/"
                                            "toolbar-ext-h-%1.png");
        return PngIcon({name.arg(8), name.arg(16), name.arg(32)});
    }
};

// Loads Qt's words before the first context menu is made, then steps aside.
class QtWordsAtFirstMenu : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            LoadQtWords();
            qApp->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

void LoadQtWords() {
    static QTranslator* words = nullptr;
    if (words)
        return;
    words = new QTranslator(qApp);
    if (words->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(words);
}

CWinApp::CWinApp() {
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* CWinApp::Current() {
    return g_pApp;
}

int RunApplication(int argc, char** argv) {
    // The menu is part of the window, whose controls are placed below it; a desktop's global menu
    // bar would take it out. Qt also asks the session bus for one at start.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    g_qtMessages = qInstallMessageHandler(EndOnFatalStart);
    // The desktop ties the windows to the menu entry by its name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.corvel.Corvel"));
    QApplication application(argc, argv);
    qInstallMessageHandler(g_qtMessages);
    const std::filesystem::path file = TakeFileArgument(argc, argv);
    TakeChooserStartFolder();
    if (const auto status = ShowLauncherFailure())
        return *status;
    QApplication::setStyle(new MenuBarStyle);
    application.installEventFilter(new QtWordsAtFirstMenu(&application));
    QApplication::setQuitOnLastWindowClosed(false);
    if (g_pApp) {
        HandleSessionEnd(*g_pApp);
        g_pApp->m_strCommandLineFile = file;
        g_pApp->InitInstance();
    }
    return 0;
}
