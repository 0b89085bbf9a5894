#pragma once
// A shown editor driven by Qt Test key and mouse events, with helpers that
// name cells by byte offset and pane. 16 bytes a row: hex columns 2..33
// (byte i on 2 + 2i and 3 + 2i), separator 34, characters 35..50.
#include <QScrollBar>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/toolkit/key_state.h"

namespace quorvane::test {

enum class Pane { Hex, HexSecond, Char };

// The cell of a byte in a pane, or on its second nibble column.
[[nodiscard]] inline GridCell CellOf(int offset, Pane pane)
{
    const int row = offset / 16;
    const int index = offset % 16;
    switch (pane) {
    case Pane::Hex: return {2 + 2 * index, row};
    case Pane::HexSecond: return {3 + 2 * index, row};
    case Pane::Char: return {35 + index, row};
    }
    return {};
}

class InteractionFixture : public EditorFixture {
protected:
    static constexpr int kSeparator = 34;
    static constexpr int kFirstChar = 35;

    void SetUp() override
    {
        KeyState::Instance().Reset();
        EditorFixture::SetUp();
        // The tests take the drag timer's steps themselves.
        editor.SetDragScrollInterval(3600 * 1000);
        editor.OnStateChanged = [this](QObject *) { ++stateChanges; };
    }
    void TearDown() override { KeyState::Instance().Reset(); }

    // A document of Size bytes 0, 1, 2, ... (mod 256).
    void LoadCounting(int size)
    {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (int i = 0; i < size; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
        Load(bytes);
    }

    [[nodiscard]] GridCell Cursor() const { return {editor.CurrentCol(), editor.CurrentRow()}; }
    [[nodiscard]] QPoint Centre(GridCell cell) const { return editor.CellRect(cell.col, cell.row).center(); }
    [[nodiscard]] QWidget *Surface() { return editor.viewport(); }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&editor, key, mods); }
    void Type(const QString &text) { QTest::keyClicks(&editor, text); }
    // A key press or release exactly as given, without the presses of its
    // modifiers that QTest::keyClick adds.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods, const QString &text = {})
    {
        QTest::simulateEvent(&editor, true, key, mods, text, false);
    }
    void Release(Qt::Key key, Qt::KeyboardModifiers mods, const QString &text = {})
    {
        QTest::simulateEvent(&editor, false, key, mods, text, false);
    }

    void Click(GridCell cell, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Surface(), button, mods, Centre(cell));
    }
    void Drag(GridCell from, GridCell to)
    {
        QTest::mousePress(Surface(), Qt::LeftButton, {}, Centre(from));
        QTest::mouseMove(Surface(), Centre(to));
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, Centre(to));
    }

    [[nodiscard]] std::vector<std::uint8_t> Bytes()
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(editor.GetDataSize()));
        if (!bytes.empty())
            editor.Document().ReadBuffer(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
        return bytes;
    }

    // Delivers the posted state events.
    int StateChanges()
    {
        QCoreApplication::sendPostedEvents(&editor);
        return stateChanges;
    }

    int stateChanges = 0;
};

} // namespace quorvane::test

namespace quorvane {
inline void PrintTo(const GridCell &cell, std::ostream *os)
{
    *os << "(" << cell.col << ", " << cell.row << ")";
}
inline void PrintTo(const SelectionFields &s, std::ostream *os)
{
    *os << "first " << s.FSelFirst << ", anchor " << s.FSelAnchor << ", last " << s.FSelLast;
}
} // namespace quorvane
