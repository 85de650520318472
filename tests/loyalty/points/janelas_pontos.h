#pragma once

// What a person does in the points windows: read a box or label, type into
// a box and leave it with Tab, click a button, see where the focus is.

#include "support/scripted_prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test::janelas {

template <class T> T *controlo(QWidget &w, const char *nome)
{
    T *x = w.findChild<T *>(QString::fromLatin1(nome));
    EXPECT_NE(x, nullptr) << nome;
    return x;
}

inline QString texto(QWidget &w, const char *nome)
{
    if (auto *t = w.findChild<QLineEdit *>(QString::fromLatin1(nome)))
        return t->text();
    return controlo<QLabel>(w, nome)->text();
}

// Types into a box, its text replaced, and leaves it with Tab.
inline void escreve(QWidget &w, const char *caixa, const QString &valor)
{
    auto *t = controlo<QLineEdit>(w, caixa);
    focusOn(t);
    t->selectAll();
    if (valor.isEmpty())
        QTest::keyClick(t, Qt::Key_Delete);
    typeText(t, valor);
    QTest::keyClick(t, Qt::Key_Tab);
    settle(3);
}

inline void clica(QWidget &w, const char *botao)
{
    QTest::mouseClick(controlo<QPushButton>(w, botao), Qt::LeftButton);
    settle(3);
}

inline QString focado(QWidget &w)
{
    QWidget *f = w.focusWidget();
    return f ? f->objectName() : QString();
}

} // namespace wd::test::janelas
