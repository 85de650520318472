// The party side and the documents' table of a type's module.

#include "rules/ravo/ravo_reads.h"

#include <gtest/gtest.h>

namespace {

using namespace wd::ravo_reads;

TEST(ModuloEntidade, SideAndTablesOfEachModule)
{
    struct Caso {
        const char *modulo, *lado, *entidade, *tabela;
    };
    const Caso casos[] = {
        {"CL", "C", "MovCliente", "MovCliente"}, {"FC", "C", "MovCliente", "MovCliente"},
        {"FO", "F", "MovFornece", "MovFornece"}, {"FF", "F", "MovFornece", "MovFornece"},
        {"ST", "", "", "MovProduto"},            {"BA", "", "", "MovBanco"},
        {"CA", "", "", "MovCaixa"},              {"", "", "", ""},
        // Codes are exact: case and spaces are the caller's to make.
        {"cl", "", "", ""},                      {"FC ", "", "", ""},
        {"F", "", "", ""},
    };
    for (const Caso &c : casos) {
        const QString modulo = QString::fromLatin1(c.modulo);
        SCOPED_TRACE(c.modulo);
        EXPECT_EQ(ladoDoModulo(modulo), QString::fromLatin1(c.lado));
        EXPECT_EQ(tabelaDaEntidade(modulo), QString::fromLatin1(c.entidade));
        EXPECT_EQ(tabelaDoModulo(modulo), QString::fromLatin1(c.tabela));
    }
}

} // namespace
