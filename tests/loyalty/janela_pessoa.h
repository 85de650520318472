#pragma once

// What a person does in a window of the loyalty tests: finds a control by
// name, clicks a button or a list row, types into a box and leaves it with
// Tab, reads a list row's cells.

#include "platform/forms/list_view.h"
#include "support/scripted_prompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace wd::test {

template <class T> T *c(QWidget &w, const char *nome)
{
    T *x = w.findChild<T *>(QString::fromLatin1(nome));
    EXPECT_NE(x, nullptr) << nome;
    return x;
}
inline void clica(QWidget &w, const char *nome)
{
    QTest::mouseClick(c<QPushButton>(w, nome), Qt::LeftButton);
    settle(3);
}
// Types into a box (its text replaced) and leaves it with Tab.
inline void escreve(QWidget &w, const char *caixa, const QString &texto)
{
    auto *t = c<QLineEdit>(w, caixa);
    focusOn(t);
    t->selectAll();
    QTest::keyClick(t, Qt::Key_Delete);
    typeText(t, texto);
    QTest::keyClick(t, Qt::Key_Tab);
    settle(3);
}
inline void clicaLinha(QWidget &w, const char *lista, int linha)
{
    auto *l = c<forms::ListView>(w, lista);
    const QRect r = l->visualRect(l->model()->index(linha - 1, 1));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    settle(3);
}
inline QStringList linhaDaLista(QWidget &w, const char *lista, int linha, int colunas)
{
    auto *l = c<forms::ListView>(w, lista);
    QStringList out;
    for (int k = 1; k <= colunas; ++k)
        out << l->subItem(linha, k);
    return out;
}

} // namespace wd::test
