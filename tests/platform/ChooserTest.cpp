// The file choosers show a filter by its description and list only the files it matches.
#include "Constants.h"
#include "FileDialog.h"
#include "ProgramFolder.h"
#include "TestText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The names of the files that the chooser lists in its folder, once it has read it.
QStringList FilesListed(QFileDialog& chooser) {
    // Qt gives the list inside its own file dialog this object name; a native chooser would have
    // no such child to find.
    auto* view = chooser.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    bool loaded = false;
    // The model reads a folder in the background and reports it through the event loop, which
    // qWaitFor keeps running; counting rows before the signal could find none.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &chooser, [&] { loaded = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }));
    QStringList names;
    // The model is a tree of the file system, so rows are counted under the view's root, the
    // folder shown, and not at the top of the model.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        // Folders are passed over: the expected lists hold file names only.
        if (!model->isDir(index))
            names << model->fileName(index);
    }
    return names;
}

TEST(Chooser, ShowsTheFilterByItsDescriptionAndListsOnlyItsFiles) {
    ProgramFolder folder;
    // "d.lilv.txt" has the wanted extension in the middle of its name: a filter that looked for
    // ".lilv" anywhere would list it, while "*.lilv" must match to the end.
    for (const char* name : {"a.lilv", "b.tavo", "c.txt", "d.lilv.txt"})
        folder.Write(name, "");
    struct Case {
        const char* description;
        const char* pattern;
        QStringList listed;
    };
    const Case cases[] = {
        {"利率表文件（.lilv）", "*.lilv", {QStringLiteral("a.lilv")}},
        {"利息信息记录文件（.tavo）", "*.tavo", {QStringLiteral("b.tavo")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each case has a chooser of its own, so the folder is read afresh under that case's
        // filter.
        CFileDialog chooser(ChooserAction::Open,
                            FileKind{.description = Gbk(c.description),
                                     .pattern = NamePattern(Gbk(c.pattern)),
                                     .extension = Extension()},
                            nullptr, OFN_HIDEREADONLY);
        QFileDialog& window = chooser.Prepare();
        auto* types = window.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // One entry exactly: no second choice, such as one for all files, is added beside the kind
        // asked for.
        ASSERT_EQ(types->count(), 1);
        EXPECT_EQ(types->itemText(0).toStdString(), c.description);
        window.show();
        EXPECT_EQ(FilesListed(window), c.listed);
        window.hide();
    }
}

} // namespace
