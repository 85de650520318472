// The totals a settlement list keeps of its money fields as their cells are
// written, against a pass over the cells.

#include "core/session/amounts.h"
#include "loyalty/settlement/lista_campos.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::ListaCampos;

Currency valor(const QString &texto) { return TextoParaValor(texto, QStringLiteral(","), QStringLiteral(".")); }

Currency passagem(const ListaCampos &l, const QString &campo)
{
    Currency total;
    for (int i = 1; i <= l.count(); ++i)
        total += valor(l.valor(campo, i));
    return total;
}

Currency centimos(qint64 c) { return Currency::fromScaled(c * 100); }

TEST(ListaCamposSoma, TheTotalFollowsEveryWriteOfTheRows)
{
    ListaCampos l({QStringLiteral("Tipo"), QStringLiteral("ValorIRS"), QStringLiteral("OutImpostos")});
    l.somaCampo(QStringLiteral("ValorIRS"), &valor);
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), Currency());

    l.adiciona(); // a row never written counts as ""
    l.define(QStringLiteral("valorirs"), QStringLiteral("1,234.56"));
    l.adiciona();
    l.define(QStringLiteral("ValorIRS"), QStringLiteral("-0.06"));
    l.adiciona();
    l.define(QStringLiteral("ValorIRS"), QStringLiteral("abc")); // no number: 0
    l.define(QStringLiteral("OutImpostos"), QStringLiteral("9.99"));
    EXPECT_EQ(l.soma(QStringLiteral(" valorIRS ")), centimos(123450));

    l.define(QStringLiteral("ValorIRS"), QStringLiteral("10.01"), 1); // rewritten
    l.define(QStringLiteral("ValorIRS"), QStringLiteral("7"), 9);     // no such row: nothing
    l.define(QStringLiteral("Desconhecido"), QStringLiteral("7"));    // no such field: nothing
    l.ordenaPorTexto(QStringLiteral("ValorIRS"));
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), centimos(995));
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), passagem(l, QStringLiteral("ValorIRS")));
    EXPECT_EQ(l.soma(QStringLiteral("OutImpostos")), Currency()); // not kept

    // Kept from here on: the rows already written count.
    l.somaCampo(QStringLiteral("OutImpostos"), &valor);
    EXPECT_EQ(l.soma(QStringLiteral("OutImpostos")), centimos(999));
    l.somaCampo(QStringLiteral("Desconhecido"), &valor);
    EXPECT_EQ(l.soma(QStringLiteral("Desconhecido")), Currency());

    l.limpa();
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), Currency());
    l.adiciona();
    l.define(QStringLiteral("ValorIRS"), QStringLiteral("2.5"));
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), centimos(250));
    // One text again and again, between others.
    for (const char *texto : {"2.5", "", "2.5", "abc", "2.5"}) {
        l.adiciona();
        l.define(QStringLiteral("ValorIRS"), QString::fromLatin1(texto));
    }
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), centimos(1000));
    EXPECT_EQ(l.soma(QStringLiteral("ValorIRS")), passagem(l, QStringLiteral("ValorIRS")));
}

TEST(ListaCamposSoma, ManyRowsWrittenTwiceAddUpAsAPassOverThem)
{
    ListaCampos l({QStringLiteral("DescontoPP")});
    l.somaCampo(QStringLiteral("DescontoPP"), &valor);
    for (int i = 1; i <= 500; ++i) {
        l.adiciona();
        l.define(QStringLiteral("DescontoPP"), QString::number(i) + QStringLiteral(".07"));
        if (i % 3 == 0)
            l.define(QStringLiteral("DescontoPP"), QStringLiteral("-") + QString::number(i), i / 2);
    }
    EXPECT_EQ(l.soma(QStringLiteral("DescontoPP")), passagem(l, QStringLiteral("DescontoPP")));
    EXPECT_NE(l.soma(QStringLiteral("DescontoPP")), Currency());
}

} // namespace
} // namespace wd::test
