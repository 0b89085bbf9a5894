#pragma once
// A shown editor with a document of given bytes, for the widget tests.
#include <QTest>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hexeditor/control/hex_editor.h"

namespace quorvane::test {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.resize(800, 400);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // The only focusable widget of an active window takes the focus by
        // itself; tests start without it and ask for it.
        editor.clearFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !editor.hasFocus(); }));
    }

    void Load(const std::string &bytes)
    {
        std::istringstream stream(bytes);
        editor.LoadFromStream(stream);
    }
    void LoadSize(int size) { Load(std::string(static_cast<std::size_t>(size), '\x5A')); }

    void Focus()
    {
        editor.activateWindow();
        editor.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return editor.hasFocus(); }));
    }

    THexEditor editor;
};

} // namespace quorvane::test
