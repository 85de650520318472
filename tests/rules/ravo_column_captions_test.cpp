/*
 * Checks how database column names become captions for the user, first by calling the translation
 * directly and then through the list description built from a query. The second part runs on an
 * embedded company database, because the column names have to come from a real result.
 */
#include "rules/ravo/ravo.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "support/embedded_company.h"

#include <gtest/gtest.h>

namespace ravo_column_captions_test {

QString u(const char *text) { return QString::fromUtf8(text); }

TEST(ColumnCaptions, NamesInAnyCaseGiveTheirCaption)
{
    struct Case {
        const char *name;
        const char *caption;
    };
    // Some names have a caption of their own, and others fall under a prefix: AfectaCli is
    // specific, while afectaqualquer gets the general caption for names beginning with Afecta.
    // AFECT and VENDEDO are one letter short of their prefix and come back unchanged, as unknown
    // and empty names do.
    const Case cases[] = {
        {"numregisto", "Nº Registo"},
        {"NumRegisto", "Nº Registo"},
        {"NUMREGISTO", "Nº Registo"},
        {"AfectaCli", "Afect. Cli."},
        {"AfectaSTK", "Afect. Stk."},
        {"AfectaCAIXA", "Afectação"},
        {"AfectaBan", "Afectação"},
        {"afectaqualquer", "Afectação"},
        {"VendedorHabitual", "Vendedor Prod."},
        {"VendedorZona", "Vendedor"},
        {"Armazem", "Arm."},
        {"Armazens", "Armazéns"},
        {"ARMAZEM_UPCOMPRA", "U.P.Comp. Arm."},
        {"ARMAZEM_UPCUSTO", "U.P.Custo Arm."},
        {"OBSERVA", "Observações"},
        {"OBSLINHA", "Observações"},
        {"DOCPUBLICIDADE", "Doc.Public."},
        {"DOCASSINATURA", "Doc.Public."},
        {"queltcomnettabportes", "Tab. de Portes"},
        {"TabTipoMovUtilizador", "Tipos de Movimento por utilizador"},
        {"PontosClienteProduto", "Pontos  Cliente-Produto"},
        {"STKMINIMO", "Stock Mínino"}, // as written
        {"LimiteMaximo", "Liminte Máximo"},
        {"MOTIVORETENCAO", "Motivo Retenção"},
        {"MinhaColuna", "MinhaColuna"},
        {"", ""},
        {"AFECT", "AFECT"},
        {"VENDEDO", "VENDEDO"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::Ravo::Campos_Equivalencias_str(u(c.name)), u(c.caption)) << c.name;
}

} // namespace ravo_column_captions_test

namespace ravo_column_captions_list_test {

class ListCaptions : public wd::test::EmbeddedCompanyTest {};

TEST_F(ListCaptions, AListFromAQueryShowsTheCaptions)
{
    wd::ado::Connection conn;
    conn.Open(connectionText());
    conn.Execute(QStringLiteral("create table TListaLegendas (NumRegisto int, Codigo varchar(5), MinhaColuna varchar(5))"));
    wd::Ravo ravo;
    // Each column gives its caption, a number and its own name, closed by a slash, so the query's
    // name stays available beside the translated one. MinhaColuna has no caption and shows its
    // name in both places.
    EXPECT_EQ(ravo.Cria_ListaParaLVW(QStringLiteral("select NumRegisto, Codigo, MinhaColuna from TListaLegendas"), conn),
              QString::fromUtf8("Nº Registo,0,,,NumRegisto/Código,1000,,,Codigo/MinhaColuna,1000,,,MinhaColuna/"));
    conn.Close();
}

} // namespace ravo_column_captions_list_test
