// SPDX-License-Identifier: MIT
// The toolkit's floor for the start-up figures: a bare dialog with the main window's size,
// font, menu, three edits, a list and eight buttons, and nothing else: no files, no icon, no
// handlers. Whatever the program takes beyond this is its own.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Corvel V1.0"));
    // The face the main window's Song request comes to on Debian (fonts-arphic-uming), at its
    // size.
    dialog.setFont(QFont(QStringLiteral("AR PL UMing CN"), 11));

    // The main window's 366 by 197 dialog units, from the font's average character size.
    const QFontMetrics metrics(dialog.font());
    const int baseX = (metrics.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           26 +
                       1) /
                      2;
    const auto x = [&](int units) { return (units * baseX + 2) / 4; };
    const auto y = [&](int units) { return (units * metrics.height() + 4) / 8; };

    auto* bar = new QMenuBar(&dialog);
    QMenu* menu = bar->addMenu(QStringLiteral("文件(&F)"));
    for (const char* item : {"打开利息记录(&O)", "利息信息另存为(&S)", "", "打开利率表(&L)",
                             "利率表另存为(&B)", "", "退出(&X)"}) {
        if (*item)
            menu->addAction(QString::fromUtf8(item));
        else
            menu->addSeparator();
    }
    const int top = bar->sizeHint().height();
    bar->setGeometry(0, 0, x(366), top);

    for (int left : {38, 136, 235})
        (new QLineEdit(QStringLiteral("0"), &dialog))
            ->setGeometry(x(left), top + y(110), x(83), y(17));
    (new QListWidget(&dialog))->setGeometry(x(142), top + y(22), x(125), y(50));
    const struct {
        const char* text;
        int left, topUnits, width;
    } buttons[] = {{"计算利息", 140, 134, 74}, {"全部置零", 42, 134, 73},
                   {"使用帮助", 239, 134, 74}, {"添加到列表", 39, 51, 70},
                   {"修改内容", 274, 23, 63},  {"删除条目", 274, 50, 63},
                   {"技术支持", 7, 174, 39},   {"关于程序", 320, 174, 39}};
    for (const auto& button : buttons)
        (new QPushButton(QString::fromUtf8(button.text), &dialog))
            ->setGeometry(x(button.left), top + y(button.topUnits), x(button.width), y(19));

    dialog.setFixedSize(x(366), top + y(197));
    return dialog.exec();
}
