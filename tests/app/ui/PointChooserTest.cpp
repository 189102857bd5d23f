// The main window's point chooser with a long list, opened by a click on its
// arrow: the open list shows its longest entry whole, while the closed
// control keeps its place and size.
#include "app/ui/Program.h"
#include "platform/ui/WidgetPlacement.h"
#include "points/PointFile.h"
#include "state/Context.h"
#include "support/ProgramFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

class PointChooserTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        program.start();
        QApplication::processEvents();
    }
    // A list of `n` points, each at azimuth 359 and altitude 42.
    void loadPoints(int n) {
        for (int i = 0; i < n; ++i) {
            std::string line(60, ' ');
            line.replace(22, 3, "359");
            line.replace(40, 2, "42");
            ctx().points[i].line = line;
        }
        fillPointChooser(ctx(), n);
        QApplication::processEvents();
    }
    void clickArrow(QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->view()->isVisible(); }));
    }
};

TEST_F(PointChooserTest, OpenListShowsTheLongestEntryWhole) {
    for (int n : {9, 250}) {
        loadPoints(n);
        QComboBox* combo = program.mainWindow().pointChooser;
        const QRect closed = combo->geometry();
        clickArrow(combo);
        QAbstractItemView* list = combo->view();
        const QString longest = combo->itemText(n - 1);
        ASSERT_EQ(longest.toStdString(), std::to_string(n - 1) + ": az=359, alt=42");
        // The words, and the room the list's own delegate gives them around.
        const int words = QFontMetrics(list->font()).horizontalAdvance(longest);
        const QModelIndex last = list->model()->index(n - 1, 0);
        EXPECT_GE(list->viewport()->width(), words) << n << " entries";
        EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(last).width()) << n << " entries";
        EXPECT_EQ(combo->geometry(), closed);
        EXPECT_EQ(closed, twips(6480, 780, 1935, 315));
        combo->hidePopup();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace vantrel
