// The check of a stored query that must be one SELECT writing nothing.

#include "platform/db/tsql/tsql_select_check.h"

#include <gtest/gtest.h>

namespace {

TEST(TsqlSelectCheck, OneSelectAndNothingElse)
{
    using wd::db::tsql::isSingleSelect;
    struct Caso {
        const char *texto;
        bool aceite;
    };
    const Caso casos[] = {
        {"Select Codigo,Descricao from Produtos With (NoLock) where Codigo like 'A%' order by Codigo", true},
        {"  select * from Produtos;  ", true},
        {"select * from Produtos;;", true},
        {"select Codigo from Produtos where Codigo in (select Produto from MovProduto where Tipo='FAC')", true},
        {"select Codigo from Produtos union all select Codigo from Clientes", true},
        {"select 'update; delete' as texto -- a comment: drop table x\n from Produtos", true},
        {"select [Update], [Into] from Produtos", true},
        {"select * from Produtos; select * from Clientes", false},
        {"select * from Produtos update Produtos set Descricao='x'", false},
        {"select * from Produtos; delete from Produtos", false},
        {"update Produtos set Descricao='x'", false},
        {"select * into Copia from Produtos", false},
        {"select * from openrowset('SQLNCLI','x','select 1')", false},
        {"exec sp_who", false},
        {"with t as (select 1 as a) select * from t", false},
        {"select (1", false},
        {"select 'sem fim", false},
        {"", false},
        {"   ", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(isSingleSelect(QString::fromUtf8(c.texto)), c.aceite);
    }
}

} // namespace
