// The flow layout on real widgets: the least width it asks for is where its
// items take the rows allowed (widths worked out by hand), and in a window
// at that width, or wider, the items lie in rows inside it, apart.
#include "platform/ui/FlowLayout.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

namespace vantrel {
namespace {

struct Case {
    std::vector<int> widths;
    int rows;
    int leastWidth;
    int leastHeight;
};

constexpr int kAcross = 10, kDown = 5, kItemHeight = 20;

class FlowLayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(FlowLayoutTest, AsksForTheWidthOfItsRowsAndPlacesItemsApartInside) {
    const Case& c = GetParam();
    QWidget window;
    auto* flow = new FlowLayout(c.rows, kAcross, kDown);
    std::vector<QWidget*> items;
    for (int w : c.widths) {
        auto* item = new QWidget(&window);
        item->setFixedSize(w, kItemHeight);
        flow->addWidget(item);
        items.push_back(item);
    }
    window.setLayout(flow);
    EXPECT_EQ(flow->minimumSize(), QSize(c.leastWidth, c.leastHeight));

    for (int width : {c.leastWidth, c.leastWidth + 37, 2000}) {
        window.resize(width, flow->heightForWidth(width));
        window.show();
        QApplication::processEvents();
        std::set<int> rows;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QRect at = items[i]->geometry();
            EXPECT_TRUE(window.rect().contains(at)) << "item " << i << " at width " << width;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(at.intersects(items[j]->geometry())) << i << " over " << j << " at width " << width;
            rows.insert(at.y());
        }
        EXPECT_LE(static_cast<int>(rows.size()), c.rows) << "at width " << width;
        if (width == 2000) {
            EXPECT_EQ(rows.size(), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, FlowLayoutTest,
                         ::testing::Values(Case{{100, 100, 100}, 1, 320, 20}, Case{{100, 100, 100}, 2, 210, 45},
                                           Case{{100, 100, 100}, 3, 100, 70},
                                           // The widest item alone on a row, or with a neighbour to keep to two rows.
                                           Case{{60, 250, 60, 60}, 2, 320, 45}, Case{{60, 250, 60, 60}, 3, 250, 70}));

}  // namespace
}  // namespace vantrel
