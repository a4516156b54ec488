// kestrum-screenshot: opens the main window on two scripts, runs the comparison and saves a
// picture of the window (for the README and for looking at the window after changes).
//
//   kestrum-screenshot OUTPUT.png SOURCE TARGET [--select TEXT] [--all] [--filter TEXT]
//                      [--size WIDTHxHEIGHT] [--scroll N] [--dialogs PREFIX]
//
// --dialogs also saves PREFIX-options.png, PREFIX-project-options.png and, when the parse left
// messages, PREFIX-message-log.png.
//
// The settings are kept in a scratch folder, so the user's own are neither read nor changed.
// Prints how long the comparison and the filling of the tree took.
#include "compare/result_tree.h"
#include "gui/main_window.h"
#include "gui/message_log_window.h"
#include "gui/options_dialog.h"
#include "gui/project_options_dialog.h"
#include "gui/result_tree_model.h"
#include "workflow/settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>

using namespace kestrum;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrum"));
    QApplication::setApplicationVersion(QStringLiteral("2.3"));
    // Without the program name, args[0] is the picture to write and args[1] and args[2] are the
    // two scripts, which is why options are read from index 3.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kestrum-screenshot OUTPUT.png SOURCE TARGET [--select TEXT] [--all] "
                             "[--filter TEXT] [--size WxH] [--scroll N]\n");
        return 2;
    }
    QString select;
    QString filter;
    QString dialogs;
    bool all = false;
    int scroll = 0;
    QSize size(1180, 760);
    // An option with a value takes the next argument through ++i. The i + 1 test keeps that inside
    // the list, so a value option standing last is ignored, as is any argument not known here.
    for (qsizetype i = 3; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--select") && i + 1 < args.size())
            select = args[++i];
        else if (args[i] == QLatin1String("--filter") && i + 1 < args.size())
            filter = args[++i];
        else if (args[i] == QLatin1String("--dialogs") && i + 1 < args.size())
            dialogs = args[++i];
        else if (args[i] == QLatin1String("--all"))
            all = true;
        else if (args[i] == QLatin1String("--scroll") && i + 1 < args.size())
            scroll = args[++i].toInt();
        else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            // "800x600" splits into two parts and sets the size. "800" or "800X600" gives a single
            // part, so the default of 1180 by 760 stays.
            const QStringList parts = args[++i].split(QLatin1Char('x'));
            if (parts.size() == 2)
                size = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }

    // Declared before the window so that it is destroyed after it: the folder is removed only once
    // the window is gone.
    QTemporaryDir settings;
    // Has to run before the window is constructed and initialised, so that no settings are looked
    // up in the user's folders first.
    settings_store::OverrideBaseFolders(settings.filePath(QStringLiteral("config")), settings.filePath(QStringLiteral("data")));
    TfrmMain window;
    window.Initialise();
    window.resize(size);
    window.show();
    window.SetReferences(args[1], args[2]);
    // The spy is connected before the comparison starts. Its wait() runs an event loop and counts
    // only signals that arrive during the wait, so ComparisonFinished must come after
    // StartComparison has returned. The limit is 600000 ms, ten minutes.
    QSignalSpy finished(&window, &TfrmMain::ComparisonFinished);
    QElapsedTimer timer;
    timer.start();
    window.StartComparison();
    if (!finished.wait(600000)) {
        std::fprintf(stderr, "the comparison did not finish\n");
        return 1;
    }
    const qint64 compareMs = timer.elapsed();
    // The finished signal alone does not prove success, so the window is asked whether it shows
    // results before the tree is used.
    if (!window.ResultsShown()) {
        std::fprintf(stderr, "the comparison gave no result\n");
        return 1;
    }
    // The tree time covers the switch to all nodes, when asked for, and the handling of the events
    // still pending. Filter and selection come later, so neither the time nor the node count
    // printed below includes them.
    timer.restart();
    if (all)
        window.SetDisplayOnlyDifferentNodes(false);
    QApplication::processEvents();
    const qint64 treeMs = timer.elapsed();
    std::printf("comparison %lld ms, tree (%d visible nodes) %lld ms\n", compareMs, window.ResultModel()->VisibleNodeCount(),
                treeMs);
    if (!filter.isEmpty())
        window.FilterBox()->setText(filter);
    if (!select.isEmpty()) {
        const TCompareTreeNode *found = nullptr;
        // Looks for an exact, case-sensitive match of the node text. The !found test keeps the
        // first match even if the walk goes on after the callback returns false.
        window.ResultModel()->Tree()->Walk([&](const TCompareTreeNode &node, int) {
            if (!found && node.Text == select)
                found = &node;
            return !found;
        });
        // With no match nothing is selected, and the tree is not expanded either, since the
        // general expansion belongs to runs without --select.
        if (found) {
            window.SelectNode(found);
            window.ResultTree()->expand(window.ResultModel()->IndexOf(found));
        }
    } else {
        // Depth counts from 0, so this opens the top-level nodes and their children.
        window.ResultTree()->expandToDepth(1);
    }
    // A value that is not a number was read as 0, so it skips the scrolling.
    if (scroll > 0) {
        timer.restart();
        QScrollBar *bar = window.ResultTree()->verticalScrollBar();
        for (int i = 0; i < scroll; ++i) {
            // setValue clamps to the bar's maximum. With a page step of 20 and a maximum of 50 the
            // positions are 20, 40, 50, 50, so surplus steps repaint the last page and still count
            // in the time.
            bar->setValue(bar->value() + bar->pageStep());
            // repaint() draws at once, whereas update() could merge several steps into one paint
            // and make the measured time too short.
            window.ResultTree()->viewport()->repaint();
        }
        std::printf("%d page scrolls %lld ms\n", scroll, timer.elapsed());
    }
    if (!dialogs.isEmpty()) {
        const auto save = [&dialogs](QWidget &widget, const char *name) {
            widget.show();
            // A few rounds of event handling let the layout and painting that follow show() take
            // place before the grab.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            widget.grab().save(dialogs + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
            widget.hide();
        };
        if (window.MessageLog()->MessageCount() > 0)
            save(*window.MessageLog(), "message-log");
        // Both dialogs live on the stack with the window as parent. They are destroyed at the end
        // of this block, before the window, and so leave its child list before it could delete
        // them.
        TfrmOptions options(window.Options(), &window);
        save(options, "options");
        TdlgProjectOptions project(window.Projects().Project().Options, &window);
        save(project, "project-options");
    }
    window.MessageLog()->hide();
    // Lets the changes made by selecting, expanding and hiding settle before the final picture.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // The picture format follows from the file name's suffix, so an unknown suffix fails here just
    // as an unwritable path does.
    if (!window.grab().save(args[0])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}
