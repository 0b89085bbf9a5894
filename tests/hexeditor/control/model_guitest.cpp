// A long random run of keys, typing, copy and paste and mouse actions applied
// to the control and, for their effect on the bytes, to a plain byte vector.
// After every step the document must equal the vector, and cursor and
// selection must lie on its bytes. One undo or redo takes one unit back or
// forth among the states the vector went through: an action, or a run of
// typed characters with no other action between them. At the end, undoing
// everything gives the loaded bytes and redoing everything the last ones.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>

#include "hexeditor/view/hex_digit_entry.h"
#include "interaction_fixture.h"

namespace quorvane {
namespace {

using ByteList = std::vector<std::uint8_t>;

// The byte-level effect of each action, predicted from the control's state
// just before it (cursor, pane, nibble column, selection, insert state).
class ByteModel {
public:
    ByteList bytes;

    struct Before {
        int cursor;        // offset of the cursor cell
        int clampedCursor; // GetCursorPos
        bool charPane;
        bool firstNibble;
        bool insert;
        bool noSizeChange;
        int selFirst;
        int selLength;
    };

    // Whether the pane takes the character at all (ANSI translation).
    [[nodiscard]] bool Takes(std::uint8_t ch, const Before &b) const
    {
        if (b.cursor >= Size() && !b.insert)
            return false;
        return b.charPane ? ch >= 32 : HexDigitValue(ch).has_value();
    }

    void Typed(std::uint8_t ch, const Before &b)
    {
        const int n = Size();
        if (!Takes(ch, b))
            return;
        if (b.charPane) {
            if (!b.insert)
                bytes[At(b.cursor)] = ch;
            else if (b.selLength > 0)
                Replace(b.selFirst, b.selLength, ch);
            else
                bytes.insert(bytes.begin() + b.cursor, ch);
            return;
        }
        const auto digit = HexDigitValue(ch);
        if (!digit)
            return;
        if (!b.insert || (!b.firstNibble && b.selLength == 0)) {
            bytes[At(b.cursor)] = OverwriteNibble(bytes[At(b.cursor)], *digit, b.firstNibble);
            if (b.insert && b.cursor + 1 == n)
                bytes.push_back(0);
            return;
        }
        const auto value = static_cast<std::uint8_t>(*digit * 16);
        if (n == 0)
            bytes.push_back(value);
        else if (b.selLength > 0)
            Replace(b.selFirst, b.selLength, value);
        else
            bytes.insert(bytes.begin() + b.cursor, value);
    }

    void CtrlDelete(const Before &b)
    {
        if (Size() == 0 || b.noSizeChange)
            return;
        if (b.selLength > 0)
            Erase(b.selFirst, b.selLength);
        else
            Erase(b.cursor, 1);
    }

    void Delete(const Before &b)
    {
        if (!b.insert)
            return;
        if (b.selLength > 0)
            Erase(b.selFirst, b.selLength);
        else if (b.clampedCursor != Size())
            Erase(b.clampedCursor, 1);
    }

    void Backspace(const Before &b)
    {
        if (!b.insert)
            return;
        int cursor = b.clampedCursor;
        if (b.selLength > 0) {
            Erase(b.selFirst, b.selLength);
            cursor = std::clamp(b.selFirst, 0, std::max(0, Size() - 1));
        }
        if (cursor > 0)
            Erase(cursor - 1, 1);
    }

    // Ctrl+V of bytes (nothing when the text was none): over the bytes at
    // the cursor, refused past the end; in the insert state as one typed
    // byte would go. False when refused.
    bool Pasted(const std::optional<ByteList> &buffer, const Before &b)
    {
        if (!buffer)
            return false;
        const int count = static_cast<int>(buffer->size());
        if (!b.insert) {
            if (b.cursor + count > Size())
                return false;
            std::copy(buffer->begin(), buffer->end(), bytes.begin() + b.cursor);
            return true;
        }
        if (Size() == 0 || b.selLength == 0) {
            bytes.insert(bytes.begin() + b.cursor, buffer->begin(), buffer->end());
            return true;
        }
        Erase(b.selFirst, b.selLength);
        bytes.insert(bytes.begin() + b.selFirst, buffer->begin(), buffer->end());
        return true;
    }

    // ReplaceSelection called by a program.
    void Paste(const ByteList &buffer, const Before &b)
    {
        if (b.selLength == 0) {
            if (!b.noSizeChange)
                bytes.insert(bytes.begin() + b.cursor, buffer.begin(), buffer.end());
            return;
        }
        if (b.noSizeChange) {
            const int count = std::min(b.selLength, static_cast<int>(buffer.size()));
            std::copy_n(buffer.begin(), count, bytes.begin() + b.selFirst);
            return;
        }
        Erase(b.selFirst, b.selLength);
        bytes.insert(bytes.begin() + b.selFirst, buffer.begin(), buffer.end());
    }

    [[nodiscard]] int Size() const { return static_cast<int>(bytes.size()); }

private:
    static std::size_t At(int offset) { return static_cast<std::size_t>(offset); }
    void Erase(int from, int count) { bytes.erase(bytes.begin() + from, bytes.begin() + from + count); }
    void Replace(int from, int count, std::uint8_t value)
    {
        Erase(from, count);
        bytes.insert(bytes.begin() + from, value);
    }
};

class ModelTest : public test::InteractionFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    std::mt19937 random{GetParam()};
    ByteModel model;
    std::deque<std::string> recent; // the last actions, for the failure message
    int beeps = 0;
    // How often the run met the cases it is about.
    int joins = 0;
    int pastes = 0;
    int refusedPastes = 0;
    int copies = 0;

    // The model's bytes after each action that made history steps, with the
    // history's position then; `now` is the one the document is at.
    struct Moment {
        std::size_t position;
        ByteList bytes;
    };
    std::vector<Moment> timeline;
    std::size_t now = 0;

    // The run of typing the last action left open, and whether it made
    // steps yet: the next typed character joins their unit.
    bool runOpen = false;
    bool runRecorded = false;
    std::optional<std::string> unitBroken; // set when an action's steps joined wrongly

    std::size_t Position() { return editor.Document().History().Position(); }

    // `typed`: the action was a character the pane took; `neutral`: it
    // leaves a run as it was (a property set by a program).
    void AfterAction(std::size_t before, bool typed, bool neutral)
    {
        const std::size_t position = Position();
        const bool stepped = position != before;
        const bool expectJoin = typed && runOpen && runRecorded && stepped;
        // One undo from here goes back to where the unit began.
        const bool joined = stepped && editor.Document().History().UnitStart() < before;
        if (joined != expectJoin)
            unitBroken = std::string(joined ? "joined the unit before it" : "did not join the typing run");
        joins += joined ? 1 : 0;
        if (!neutral) {
            runRecorded = typed && ((runOpen && runRecorded) || stepped);
            runOpen = typed;
        }
        if (!stepped)
            return;
        timeline.resize(now + 1);
        if (joined) {
            timeline[now] = {position, model.bytes};
            return;
        }
        timeline.push_back({position, model.bytes});
        ++now;
    }

    // One press of key must bring the history to position.
    bool StepHistoryTo(std::size_t position, Qt::Key key, Qt::KeyboardModifiers mods)
    {
        Key(key, mods);
        return Position() == position;
    }

    // One action back or forth; NoSizeChange may refuse a step, so none is
    // tried under it.
    bool UndoOrRedoAction(std::ostringstream &what)
    {
        if (editor.NoSizeChange())
            return false;
        const bool undo = Chance(60);
        if (undo && now > 0) {
            what << "undo an action";
            if (!StepHistoryTo(timeline[now - 1].position, Qt::Key_Z, Qt::ControlModifier))
                what << " (refused)";
            model.bytes = timeline[--now].bytes;
            return true;
        }
        if (!undo && now + 1 < timeline.size()) {
            what << "redo an action";
            if (!StepHistoryTo(timeline[now + 1].position, Qt::Key_Y, Qt::ControlModifier))
                what << " (refused)";
            model.bytes = timeline[++now].bytes;
            return true;
        }
        return false;
    }

    // Text for Ctrl+V in the cursor's pane and the bytes it stands for;
    // now and then text that is no bytes.
    std::pair<std::string, std::optional<ByteList>> PasteText(bool charPane)
    {
        ByteList bytes(static_cast<std::size_t>(Uniform(1, 20)));
        std::string text;
        if (charPane) {
            static const char kTypable[] = "ABCxyz019 !~.";
            for (std::uint8_t &byte : bytes) {
                byte = static_cast<std::uint8_t>(kTypable[Uniform(0, static_cast<int>(sizeof(kTypable)) - 2)]);
                text += static_cast<char>(byte);
            }
            if (Chance(15))
                return {text + "\n", std::nullopt}; // a line end cannot be typed
            return {text, bytes};
        }
        static const char *const kBlanks[] = {"", " ", "  ", "\n"};
        for (std::uint8_t &byte : bytes) {
            byte = static_cast<std::uint8_t>(Uniform(0, 255));
            char pair[3];
            std::snprintf(pair, sizeof pair, Chance(50) ? "%02X" : "%02x", byte);
            text += pair;
            text += kBlanks[Uniform(0, 3)];
        }
        if (Chance(15))
            return {text + (Chance(50) ? "?" : "G1"), std::nullopt};
        return {text, bytes};
    }

    // What Ctrl+C must have put on the clipboard for the model's selection.
    std::optional<std::string> CopyBroken(const ByteModel::Before &b)
    {
        const QString copied = QGuiApplication::clipboard()->text();
        const auto first = model.bytes.begin() + b.selFirst;
        const ByteList selected(first, first + b.selLength);
        if (!b.charPane) {
            QString expected;
            for (const std::uint8_t byte : selected)
                expected += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
            expected.chop(1);
            if (copied != expected)
                return "copied \"" + copied.toStdString() + "\", not \"" + expected.toStdString() + "\"";
            return std::nullopt;
        }
        if (copied.size() != b.selLength)
            return "copied " + std::to_string(copied.size()) + " characters of " + std::to_string(b.selLength);
        for (int i = 0; i < b.selLength; ++i) {
            const std::uint8_t byte = selected[static_cast<std::size_t>(i)];
            // Below 0x20 the pane shows its mask; from 0xA0 on Windows-1252 is Latin-1.
            const char16_t shown = byte < 0x20 ? u'.' : byte;
            if ((byte < 0x80 || byte >= 0xA0) && copied[i] != QChar(shown))
                return "copied character " + std::to_string(i) + " wrong";
        }
        return std::nullopt;
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }

    ByteModel::Before StateBefore()
    {
        const SelectionFields s = editor.Selection();
        const int col = editor.CurrentCol();
        return {editor.CellToOffset(col, editor.CurrentRow()),
                editor.GetCursorPos(),
                col > kSeparator,
                col <= kSeparator && (col - 2) % 2 == 0,
                editor.IsInsertMode(),
                editor.NoSizeChange(),
                s.FSelFirst,
                editor.SelLength()};
    }

    // A cell in view, fixed columns and the separator included.
    GridCell VisibleCell()
    {
        const int lastRow = std::min(editor.GridRows() - 1, editor.TopRow() + editor.VisibleRowCount() - 1);
        return {Uniform(0, editor.GridCols() - 1), Uniform(editor.TopRow(), std::max(editor.TopRow(), lastRow))};
    }

    void Note(const std::string &action)
    {
        recent.push_back(action);
        if (recent.size() > 25)
            recent.pop_front();
    }

    void Step()
    {
        static const Qt::Key kMoves[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,  Qt::Key_Down, Qt::Key_Home,
                                         Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_Tab, Qt::Key_PageDown};
        static const char kTyped[] = "0123456789abcdefABCDEFxyzXYZ !~.";
        const ByteModel::Before before = StateBefore();
        const std::size_t positionBefore = Position();
        const int kind = Uniform(0, 99);
        std::ostringstream what;
        if (Chance(8) && UndoOrRedoAction(what)) {
            runOpen = false;
            Note(what.str());
            return;
        }
        bool typed = false;
        bool neutral = false;
        if (Chance(6)) {
            const auto [text, bytes] = PasteText(before.charPane);
            what << "paste \"" << text << "\"";
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
            const int beepsBefore = beeps;
            Key(Qt::Key_V, Qt::ControlModifier);
            const bool pasted = model.Pasted(bytes, before);
            if (!pasted && beeps != beepsBefore + 1)
                unitBroken = std::string("a refused paste did not beep");
            (pasted ? pastes : refusedPastes) += 1;
        } else if (Chance(4)) {
            what << "copy";
            QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
            Key(Qt::Key_C, Qt::ControlModifier);
            if (before.selLength > 0) {
                ++copies;
                if (auto broken = CopyBroken(before))
                    unitBroken = *broken;
            } else if (QGuiApplication::clipboard()->text() != QStringLiteral("unchanged")) {
                unitBroken = std::string("a copy of nothing changed the clipboard");
            }
        } else if (kind < 28) {
            const Qt::Key key = kMoves[Uniform(0, std::size(kMoves) - 1)];
            const Qt::KeyboardModifiers mods = Chance(35) ? Qt::ShiftModifier
                                               : Chance(15) ? Qt::ControlModifier
                                                            : Qt::NoModifier;
            what << "key " << QKeySequence(QKeyCombination(mods, key)).toString().toStdString();
            Key(key, mods);
        } else if (kind < 60) {
            const char ch = kTyped[Uniform(0, static_cast<int>(sizeof(kTyped)) - 2)];
            what << "type '" << ch << "'";
            Type(QString(QChar(ch)));
            typed = model.Takes(static_cast<std::uint8_t>(ch), before);
            model.Typed(static_cast<std::uint8_t>(ch), before);
        } else if (kind < 65) {
            ByteList buffer(static_cast<std::size_t>(Uniform(1, 24)));
            for (std::uint8_t &byte : buffer)
                byte = static_cast<std::uint8_t>(Uniform(0, 255));
            what << "replace the selection by " << buffer.size() << " bytes";
            editor.ReplaceSelection(buffer.data(), static_cast<int>(buffer.size()));
            model.Paste(buffer, before);
        } else if (kind < 67) {
            what << "Ctrl+Delete";
            Key(Qt::Key_Delete, Qt::ControlModifier);
            model.CtrlDelete(before);
        } else if (kind < 70) {
            what << "Delete";
            Key(Qt::Key_Delete);
            model.Delete(before);
        } else if (kind < 74) {
            what << "Backspace";
            Key(Qt::Key_Backspace);
            model.Backspace(before);
        } else if (kind < 78) {
            what << "Insert";
            Key(Qt::Key_Insert);
        } else if (kind < 86) {
            const GridCell cell = VisibleCell();
            const bool shift = Chance(20);
            what << "click (" << cell.col << ", " << cell.row << ")" << (shift ? " with Shift" : "");
            Click(cell, shift ? Qt::ShiftModifier : Qt::NoModifier);
        } else if (kind < 92) {
            const GridCell from = VisibleCell();
            const GridCell to = VisibleCell();
            what << "drag (" << from.col << ", " << from.row << ") to (" << to.col << ", " << to.row << ")";
            Drag(from, to);
        } else if (kind < 95) {
            const int delta = Chance(50) ? 120 : -120;
            const bool shift = Chance(50);
            what << "wheel " << delta << (shift ? " with Shift" : "");
            const QPointF at(100, 40);
            QWheelEvent event(at, Surface()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Surface(), &event);
        } else if (kind < 98) {
            const auto digit = static_cast<Qt::Key>(Qt::Key_0 + Uniform(0, 9));
            const bool set = Chance(50);
            what << (set ? "set marker " : "jump to marker ") << digit - Qt::Key_0;
            Key(digit, set ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        } else {
            const bool on = !editor.NoSizeChange();
            what << "NoSizeChange " << on;
            editor.SetNoSizeChange(on);
            if (!on)
                editor.SetAllowInsertMode(true);
            neutral = true;
        }
        Note(what.str());
        AfterAction(positionBefore, typed, neutral);
    }

    // Returns a description of the first broken rule, or nothing.
    std::optional<std::string> Broken()
    {
        if (unitBroken)
            return unitBroken;
        const int n = model.Size();
        if (editor.GetDataSize() != n)
            return "size " + std::to_string(editor.GetDataSize()) + ", model " + std::to_string(n);
        if (Bytes() != model.bytes)
            return std::string("bytes differ from the model");
        if (editor.Modified() != (Position() != 0))
            return "Modified " + std::to_string(editor.Modified()) + " at history step " + std::to_string(Position());
        if (editor.GridRows() != std::max(1, (n + 15) / 16))
            return "grid rows " + std::to_string(editor.GridRows());
        const GridCell cursor = Cursor();
        if (cursor.col < 2 || cursor.col >= editor.GridCols() || cursor.col == kSeparator)
            return "cursor column " + std::to_string(cursor.col);
        if (n == 0 && !(cursor == GridCell{2, 0}))
            return std::string("cursor off the empty document's cell");
        if (n > 0 && editor.CellToOffset(cursor.col, cursor.row) >= n)
            return "cursor after the end at (" + std::to_string(cursor.col) + ", " + std::to_string(cursor.row) + ")";
        const SelectionFields s = editor.Selection();
        if (s.FSelAnchor == -1)
            return (s.FSelFirst == -1 && s.FSelLast == -1) ? std::nullopt
                                                           : std::optional<std::string>("stray selection ends");
        if (HasSelection(s)) {
            if (s.FSelFirst < 0 || s.FSelLast >= n)
                return "selection " + std::to_string(s.FSelFirst) + ".." + std::to_string(s.FSelLast) +
                       " outside " + std::to_string(n) + " bytes";
            if (s.FSelAnchor != s.FSelFirst && s.FSelAnchor != s.FSelLast)
                return std::string("anchor inside the selection");
            return std::nullopt;
        }
        // The insert state's empty selection keeps an anchor on a byte.
        if (s.FSelLast != s.FSelFirst - 1 || s.FSelAnchor != s.FSelFirst || s.FSelFirst < 0 || s.FSelFirst >= n)
            return std::string("malformed empty selection");
        return std::nullopt;
    }
};

TEST_P(ModelTest, RandomActionsKeepTheDocumentEqualToTheModel)
{
    const int size = Uniform(0, 80);
    for (int i = 0; i < size; ++i)
        model.bytes.push_back(static_cast<std::uint8_t>(Uniform(0, 255)));
    Load(std::string(model.bytes.begin(), model.bytes.end()));
    editor.SetAllowInsertMode(true);
    editor.OnBeep = [this](QObject *) { ++beeps; };
    const ByteList loaded = model.bytes;
    timeline.push_back({0, loaded});

    constexpr int kSteps = 4000;
    int largest = 0;
    for (int step = 0; step < kSteps; ++step) {
        Step();
        largest = std::max(largest, model.Size());
        if (const auto broken = Broken()) {
            std::ostringstream trail;
            for (const std::string &action : recent)
                trail << "\n  " << action;
            FAIL() << "seed " << GetParam() << ", step " << step << ": " << *broken << "; last actions:"
                   << trail.str();
        }
    }
    // The run must have reached documents of several rows, and met typing
    // runs, pastes written and refused, and copies of a selection.
    EXPECT_GT(largest, 48);
    EXPECT_GT(joins, 50);
    EXPECT_GT(pastes, 20);
    EXPECT_GT(refusedPastes, 20);
    EXPECT_GT(copies, 5);

    editor.SetNoSizeChange(false);
    while (editor.CanUndo())
        ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Bytes(), loaded);
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(editor.GetDataSize(), static_cast<int>(loaded.size()));
    while (editor.CanRedo())
        ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(Bytes(), timeline.back().bytes);
    EXPECT_TRUE(editor.Modified() || timeline.size() == 1);
    EXPECT_GT(timeline.size(), 100U);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelTest, ::testing::Values(1u, 2u, 3u, 20261215u));

} // namespace
} // namespace quorvane
