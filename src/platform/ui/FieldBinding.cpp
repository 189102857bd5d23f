#include "platform/ui/FieldBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

namespace vantrel {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Calls `show` now and on every change of `field` while `owner` lives.
template <class Field, class Show>
void follow(QObject* owner, Field& field, Show show) {
    show();
    auto id = field.listen(show);
    QObject::connect(owner, &QObject::destroyed, [&field, id] { field.unlisten(id); });
}

// Pane texts use CR LF; the widget wants LF alone.
// Shows a text set by the program from its start, as a new field would.
void setComboText(QComboBox* combo, const QString& text) {
    combo->setEditText(text);
    if (QLineEdit* edit = combo->lineEdit()) edit->setCursorPosition(0);
}

QString forDisplay(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.remove('\r');
    return shown;
}

}  // namespace

void bindText(QLineEdit* edit, TextField& field) {
    follow(edit, field, [edit, &field] {
        if (edit->text() != qs(field.get())) edit->setText(qs(field.get()));
    });
    QObject::connect(edit, &QLineEdit::textEdited, [&field](const QString& text) { field.set(text.toStdString()); });
}

void bindText(QLabel* label, TextField& field) {
    follow(label, field, [label, &field] { label->setText(qs(field.get())); });
}

void bindTitle(QWidget* window, TextField& field) {
    follow(window, field, [window, &field] { window->setWindowTitle(qs(field.get())); });
}

void bindCheck(QAbstractButton* box, CheckField& field) {
    follow(box, field, [box, &field] {
        QSignalBlocker block(box);
        box->setChecked(field.get());
    });
    QObject::connect(box, &QAbstractButton::toggled, [&field](bool on) { field.set(on); });
}

void bindCombo(QComboBox* combo, ComboField& field) {
    auto showText = [combo, &field] {
        if (combo->currentText() != qs(field.text.get())) {
            QSignalBlocker block(combo);
            setComboText(combo, qs(field.text.get()));
        }
    };
    auto showIndex = [combo, &field] {
        QSignalBlocker block(combo);
        combo->setCurrentIndex(field.listIndex.get());
        setComboText(combo, qs(field.text.get()));
    };
    follow(combo, field.items, [combo, &field, showIndex] {
        QSignalBlocker block(combo);
        combo->clear();
        QStringList items;
        for (const auto& item : field.items.get()) items << qs(item);
        combo->addItems(items);
        showIndex();
    });
    follow(combo, field.listIndex, showIndex);
    follow(combo, field.text, showText);
    QObject::connect(combo, &QComboBox::activated, [&field](int index) { field.select(index); });
    if (QLineEdit* edit = combo->lineEdit()) {
        QObject::connect(edit, &QLineEdit::textEdited, [&field](const QString& text) {
            field.listIndex.set(-1);
            field.text.set(text.toStdString());
        });
    }
}

void bindButton(QAbstractButton* button, ButtonState& state) {
    follow(button, state.caption, [button, &state] { button->setText(qs(state.caption.get())); });
    follow(button, state.enabled, [button, &state] { button->setEnabled(state.enabled.get()); });
}

void bindAction(QAction* action, MenuItemState& state) {
    follow(action, state.enabled, [action, &state] { action->setEnabled(state.enabled.get()); });
    follow(action, state.checked, [action, &state] {
        if (action->isCheckable()) action->setChecked(state.checked.get());
    });
}

void bindPane(QPlainTextEdit* pane, TextPane& field, PaneScroll scroll) {
    pane->setPlainText(forDisplay(field.text()));
    auto showEnd = [pane] {
        QTextCursor end(pane->document());
        end.movePosition(QTextCursor::End);
        pane->setTextCursor(end);
        pane->ensureCursorVisible();
        QScrollBar* bar = pane->verticalScrollBar();
        bar->setValue(bar->maximum());
    };
    auto id = field.listen([pane, scroll, showEnd](const TextPane::Change& change) {
        if (change.cleared) {
            pane->clear();
            return;
        }
        if (change.scrollToEnd) {
            showEnd();
            return;
        }
        // Only the new piece goes in, so an append costs the same at any
        // pane length.
        QTextCursor end(pane->document());
        end.movePosition(QTextCursor::End);
        end.insertText(forDisplay(change.appended));
        if (scroll == PaneScroll::FollowAppends) showEnd();
    });
    QObject::connect(pane, &QObject::destroyed, [&field, id] { field.unlisten(id); });
}

void bindUpwardScrollBar(QScrollBar* bar, IntField& field) {
    auto mirrored = [bar](int value) { return bar->minimum() + bar->maximum() - value; };
    follow(bar, field, [bar, &field, mirrored] {
        QSignalBlocker block(bar);
        bar->setValue(mirrored(field.get()));
    });
    QObject::connect(bar, &QScrollBar::valueChanged, [&field, mirrored](int value) { field.set(mirrored(value)); });
}

void bindTimer(QTimer* timer, TimerState& state) {
    timer->setTimerType(Qt::PreciseTimer);
    auto apply = [timer, &state] {
        if (state.enabled.get())
            timer->start(state.interval.get());
        else
            timer->stop();
    };
    follow(timer, state.interval, [timer, &state, apply] {
        timer->setInterval(state.interval.get());
        if (timer->isActive()) apply();
    });
    follow(timer, state.enabled, apply);
}

}  // namespace vantrel
