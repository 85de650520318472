#pragma once

// The main window's menu as a person uses it: the menu on the bar, then a
// form's entry, both with the mouse.

#include "startup/menu/wmenu.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {

// Clicks the menu `menu` ("mnuMovimentos") and in it the entry of `form`;
// false, with a failure, when either is missing or the entry is disabled.
inline bool clicaEntradaMenu(startup::WMenu &m, const QString &menu, const QString &form)
{
    QMenu *popup = m.menuBar()->findChild<QMenu *>(menu);
    EXPECT_NE(popup, nullptr) << menu.toStdString();
    if (!popup)
        return false;
    QTest::mouseClick(m.menuBar(), Qt::LeftButton, {}, m.menuBar()->actionGeometry(popup->menuAction()).center());
    settle();
    QAction *entrada = m.accaoForm(form);
    EXPECT_TRUE(entrada && entrada->isEnabled()) << form.toStdString();
    if (!entrada || !entrada->isEnabled())
        return false;
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entrada).center());
    settle(3);
    return true;
}

} // namespace wd::test
