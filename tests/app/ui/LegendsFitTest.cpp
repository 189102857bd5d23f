// The legends of the sky view and of the pointing-model window's map, on the
// real windows at their least size, as opened and large: every entry's words,
// as the canvas's font measures them, lie whole inside the picture and clear
// of each other. Run under QT_SCALE_FACTOR=2 as well.
#include "app/ui/Program.h"
#include "model/ui/ModelWindow.h"
#include "model/ui/ResidualMapCanvas.h"
#include "sky/ui/SkyCanvas.h"
#include "sky/ui/SkyViewWindow.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using Entries = std::vector<std::pair<QString, QRectF>>;

std::string describe(const QRectF& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

void expectLegendFits(const QWidget* canvas, const Entries& entries, std::size_t expected) {
    ASSERT_EQ(entries.size(), expected);
    const QFontMetricsF metrics(canvas->font());
    const QRectF inside(canvas->rect());
    const std::string size = std::to_string(canvas->width()) + "x" + std::to_string(canvas->height());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [text, place] = entries[i];
        const std::string name = text.toStdString();
        EXPECT_GE(place.width(), metrics.horizontalAdvance(text)) << name << " at " << size;
        EXPECT_GE(place.height(), metrics.height()) << name << " at " << size;
        EXPECT_TRUE(inside.contains(place)) << name << " " << describe(place) << " outside " << size;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(place.intersects(entries[j].second))
                << name << " over " << entries[j].first.toStdString() << " at " << size;
    }
}

// The window's least size, as opened, and large.
std::vector<QSize> sizesOf(const QWidget* window) { return {window->minimumSize(), window->size(), {1500, 980}}; }

class LegendsFitTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        program.start();
        QApplication::processEvents();
    }
    template <class Window>
    Window* open(QAction* item, const char* name) {
        item->trigger();
        QApplication::processEvents();
        return program.mainWindow().findChild<Window*>(name);
    }
    static void resizeTo(QWidget* window, QSize size) {
        window->resize(size);
        QApplication::processEvents();
    }
};

TEST_F(LegendsFitTest, SkyViewAtEverySize) {
    auto* v = open<SkyViewWindow>(program.mainWindow().view_sky, "frmSky");
    ASSERT_NE(v, nullptr);
    for (QSize size : sizesOf(v)) {
        resizeTo(v, size);
        expectLegendFits(v->canvas, v->canvas->legendEntries(), 9);
        // The saved picture is painted with the same layout at the same size.
        EXPECT_EQ(v->canvas->picture().size(), v->canvas->size());
        // The dome keeps room above the legend.
        EXPECT_GT(v->canvas->legendEntries().front().second.top(), v->canvas->height() / 3);
    }
}

TEST_F(LegendsFitTest, ModelMapAtEverySizeWithEveryEntry) {
    auto* v = open<ModelWindow>(program.mainWindow().view_model, "frmModel");
    ASSERT_NE(v, nullptr);
    expectLegendFits(v->map, v->map->legendEntries(), 4);
    v->map->setSuggestions({{0.1, 0.2}});
    v->map->setCheckMarks({{{-0.2, 0.1}, 12.5}});
    for (QSize size : sizesOf(v)) {
        resizeTo(v, size);
        expectLegendFits(v->map, v->map->legendEntries(), 6);
        EXPECT_GT(v->map->legendEntries().front().second.top(), v->map->height() / 3);
    }
}

}  // namespace
}  // namespace vantrel
