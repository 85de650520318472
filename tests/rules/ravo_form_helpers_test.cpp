#include "rules/ravo/ravo.h"

#include "platform/forms/list_view.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"
#include "support/temp_dir.h"
#include "ui/controls/sel_opta.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

using wd::Ravo;

QString u(const char *text) { return QString::fromUtf8(text); }

TEST(RavoFormHelpers, AccountCodesLoseTheirPointsAndSpaces)
{
    EXPECT_EQ(Ravo::TiraPontos(u("21.1.01")), u("21101"));
    EXPECT_EQ(Ravo::TiraPontos(u(" 21.1 ")), u("211"));
    EXPECT_EQ(Ravo::TiraPontos(u("...")), QString());
    EXPECT_EQ(Ravo::TiraPontos(QString()), QString());
}

TEST(RavoFormHelpers, ValuesAreFormattedWithTheirDecimalsAndGroups)
{
    wd::RegionalSettings::current().reset();
    struct Case {
        double value;
        qint16 decimals;
        const char *expected;
    };
    const Case cases[] = {
        {1234567.891, 2, "1,234,567.89"},
        // No decimals: the mask still ends with its decimal point.
        {1234567.891, 0, "1,234,568."},
        {0.5, 3, "0.500"},
        {-1234.5, 1, "-1,234.5"},
        {12.345678, 10, "12.3456780000"},
        {12.6, 11, "13."}, // a count out of 1 to 10 gives no decimals
        {12.6, -1, "13."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ravo::FormatValores_str(c.value, c.decimals, u("."), u(",")), u(c.expected))
            << c.value << " " << c.decimals;
}

TEST(RavoFormHelpers, ValuesFollowTheRegionalSeparatorsInForce)
{
    wd::RegionalSettings &regional = wd::RegionalSettings::current();
    regional.setDecimalSeparator(QLatin1Char(','));
    regional.setThousandsSeparator(QLatin1Char('.'));
    const QString shown = Ravo::FormatValores_str(1234567.891, 2, u("."), u(","));
    regional.reset();
    EXPECT_EQ(shown, u("1.234.567,89"));
}

TEST(RavoFormHelpers, NextEdiOrderIsTheLargestPlusOne)
{
    wd::forms::ListView list;
    list.addColumn(u("Linha"));
    list.addColumn(u("Ordem"));
    EXPECT_EQ(Ravo::Proxima_Ordem_EDI_int(list, 1), 1);
    for (const char *order : {"3", "10", "x"})
        list.setSubItem(list.addItem(u("L")), 1, u(order));
    EXPECT_EQ(Ravo::Proxima_Ordem_EDI_int(list, 1), 11);

    wd::forms::ListView negatives;
    negatives.addColumn(u("Linha"));
    negatives.addColumn(u("Ordem"));
    for (const char *order : {"-4", "0", "", "7abc"})
        negatives.setSubItem(negatives.addItem(u("L")), 1, u(order));
    EXPECT_EQ(Ravo::Proxima_Ordem_EDI_int(negatives, 1), 8);

    wd::forms::ListView full;
    full.addColumn(u("Linha"));
    full.addColumn(u("Ordem"));
    full.setSubItem(full.addItem(u("L")), 1, u("32767"));
    try {
        Ravo::Proxima_Ordem_EDI_int(full, 1);
        ADD_FAILURE() << "no overflow";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::Overflow);
    }
}

class RavoFolders : public wd::test::TempDirTest {};

TEST_F(RavoFolders, AFolderIsCreatedOnceAndNeverOverAFile)
{
    const QString folder = tempFile(u("nova"));
    EXPECT_TRUE(Ravo::Cria_Directorio(folder));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_FALSE(Ravo::Cria_Directorio(folder));

    const QString file = tempFile(u("ficheiro.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(Ravo::Cria_Directorio(file));
    EXPECT_TRUE(QFileInfo(file).isFile());

    // One level only: the parent must exist.
    EXPECT_FALSE(Ravo::Cria_Directorio(tempFile(u("falta/filho"))));
    EXPECT_FALSE(QFileInfo::exists(tempFile(u("falta"))));
    EXPECT_FALSE(Ravo::Cria_Directorio(u("   ")));
}

TEST(RavoFormHelpers, PathPieces)
{
    struct Case {
        const char *path;
        const char *name;   // Directorio_Actual
        const char *folder; // Directorio_Completo
    };
    const Case cases[] = {
        {"C:\\Dados\\Empresa\\doc.pdf", "doc.pdf", "C:\\Dados\\Empresa\\"},
        {"doc.pdf", "doc.pdf", ""},
        {"C:\\Dados\\", "", "C:\\Dados\\"},
        {"C:\\Dados", "Dados", "C:\\"},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ravo::Directorio_Actual(u(c.path), u("\\")), u(c.name)) << c.path;
        EXPECT_EQ(Ravo::Directorio_Completo(u(c.path), u("\\")), u(c.folder)) << c.path;
    }
    EXPECT_EQ(Ravo::Directorio_Actual(u("/home/ana/doc.pdf"), u("/")), u("doc.pdf"));
}

TEST(RavoFormHelpers, FileNameOfAPath)
{
    struct Case {
        const char *path;
        const char *name;
    };
    const Case cases[] = {
        {"C:\\Dados\\doc.pdf", "doc.pdf"},
        {"/home/ana/doc.pdf", "doc.pdf"},
        {"C:\\Dados/sub\\doc.pdf", "doc.pdf"},
        {"doc.pdf", "doc.pdf"}, // a bare name is its own name
        {"C:\\Dados\\", ""},
        {"   ", "   "},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ravo::Nome_do_Ficheiro_str(u(c.path)), u(c.name)) << c.path;
}

TEST(RavoFormHelpers, FontsFillTheComboAndShowTimesNewRoman)
{
    QComboBox editable;
    editable.setEditable(true);
    editable.addItem(u("antigo"));
    Ravo::CarregarFontes(editable);
    const QStringList families = QFontDatabase::families();
    ASSERT_EQ(editable.count(), families.size());
    for (int i = 0; i < families.size(); ++i)
        EXPECT_EQ(editable.itemText(i), families[i]);
    EXPECT_EQ(editable.currentText(), u("Times New Roman"));

    QComboBox listOnly;
    listOnly.addItem(u("antigo"));
    Ravo::CarregarFontes(listOnly);
    EXPECT_EQ(listOnly.count(), families.size());
    EXPECT_EQ(listOnly.findText(u("antigo")), families.contains(u("antigo")) ? 0 : -1);
}

TEST(RavoFormHelpers, OptionListDescriptionsByWholeKey)
{
    struct Case {
        const char *list;
        const char *key;
        const char *description;
    };
    const Case cases[] = {
        {"S:Sim;N:Não;", "N", "Não"},
        {"S:Sim;N:Não;", "X", ""},
        {"10:Dez;1:Um;", "1", "Um"}, // the whole key, not its first characters
        {"10:Dez;1:Um;", "10", "Dez"},
        {"S:Sim;N:Não;", "s", ""},    // exact case
        {"S:Sim;N:Não;", "", ""},     // no key chosen, no description
        {"A: Com espaços ;B:x;", "A", "Com espaços"},
        {"A:x:y;", "A", "x:y"},
        {"", "A", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ravo::Descricao_Lista(u(c.list), u(c.key)), u(c.description)) << c.list << " " << c.key;
    const QString longText(250, QLatin1Char('d'));
    EXPECT_EQ(Ravo::Descricao_Lista(u("K:") + longText + u(";"), u("K")), longText.left(200));
}

TEST(RavoFormHelpers, OptionControlKeysAndDescriptions)
{
    wd::ui::SelOpta control;
    control.setLista(u("map1:Modelo 1;map3:Modelo 3;S:Sim;N:Não;"));
    control.setChave(u("map3"));
    EXPECT_EQ(Ravo::Descricao_Esel(control), u("Modelo 3"));
    EXPECT_EQ(Ravo::Chave_Esel(control, u("Não")), wd::Variant(u("N")));
    EXPECT_EQ(Ravo::Chave_Esel(control, u("Modelo 1")), wd::Variant(u("map1")));
    // The whole description: "Si" is no entry's.
    EXPECT_EQ(Ravo::Chave_Esel(control, u("Si")), wd::Variant(QString()));
    EXPECT_EQ(Ravo::Chave_Esel(control, u("não")), wd::Variant(QString()));
}

class RavoMovementTypes : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(u("delete from TabTipoMov"));
        exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaFor,AfectaStk,AfectaCaixa,AfectaBan)"
               " values ('FAC','Factura','CL','D+','','S-','',''),('REC','Recibo','CL','C+','','','E+','B+'),"
               "('ENC','Encomenda','FO','','C+','','',''),('ADI','Adiantamento','CL','C+','','','E+','')"));
        m_list.addColumn(u("Código"));
        m_list.addColumn(u("Descrição"));
        for (const char *c : {"Módulo", "Cli", "For", "Stk", "Caixa", "Banco"})
            m_list.addColumn(u(c));
        m_list.setCheckboxes(true);
    }
    QStringList row(int item) const
    {
        QStringList cells{m_list.text(item)};
        for (int sub = 1; sub < m_list.columnHeaderCount(); ++sub)
            cells << m_list.subItem(item, sub);
        return cells;
    }
    wd::forms::ListView m_list;
};

TEST_F(RavoMovementTypes, OnlyCodeAndDescriptionOrderedByModuleAndDescription)
{
    m_list.addItem(u("velho"));
    QString order;
    wd::gRavo().Carregar_TiposMovimento_lvw(m_list, QString(), false, false, false, false, false, false, false,
                                            order);
    EXPECT_EQ(order, u(" Order by Modulo,Descricao"));
    ASSERT_EQ(m_list.itemCount(), 4);
    EXPECT_EQ(m_list.columnHeaderCount(), 8); // the caller's columns stay
    EXPECT_EQ(row(1), (QStringList{u("ADI"), u("Adiantamento"), "", "", "", "", "", ""}));
    EXPECT_EQ(row(2), (QStringList{u("FAC"), u("Factura"), "", "", "", "", "", ""}));
    EXPECT_EQ(row(3).first(), u("REC"));
    EXPECT_EQ(row(4).first(), u("ENC"));
    EXPECT_FALSE(m_list.isChecked(1));
}

TEST_F(RavoMovementTypes, AskedColumnsFollowInTheirOrderAndRowsAreTicked)
{
    QString order = u(" order by Codigo");
    wd::gRavo().Carregar_TiposMovimento_lvw(m_list, u(" and Modulo='CL'"), false, true, false, false, true, true,
                                            true, order);
    EXPECT_EQ(order, u(" order by Codigo"));
    ASSERT_EQ(m_list.itemCount(), 3);
    // Cli, Caixa and Banco fill sub-items 2, 3 and 4.
    EXPECT_EQ(row(3), (QStringList{u("REC"), u("Recibo"), u("C+"), u("E+"), u("B+"), "", "", ""}));
    EXPECT_EQ(row(2), (QStringList{u("FAC"), u("Factura"), u("D+"), "", "", "", "", ""}));
    EXPECT_TRUE(m_list.isChecked(1) && m_list.isChecked(2) && m_list.isChecked(3));

    wd::gRavo().Carregar_TiposMovimento_lvw(m_list, QString(), true, true, true, true, false, true, true, order);
    ASSERT_EQ(m_list.itemCount(), 4);
    EXPECT_EQ(row(2), (QStringList{u("ENC"), u("Encomenda"), u("FO"), "", u("C+"), "", "", ""}));
    EXPECT_EQ(row(3), (QStringList{u("FAC"), u("Factura"), u("CL"), u("D+"), "", u("S-"), "", ""}));
}

TEST_F(RavoMovementTypes, AFailingReadLeavesTheListEmpty)
{
    m_list.addItem(u("velho"));
    QString order;
    wd::gRavo().Carregar_TiposMovimento_lvw(m_list, u(" and ColunaQueNaoExiste=1"), true, false, false, false,
                                            false, false, false, order);
    EXPECT_EQ(m_list.itemCount(), 0);
}

} // namespace
