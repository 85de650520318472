#include "core/xml/table_export.h"
#include "platform/runtime/rt_error.h"
#include "platform/xml/ado_xml_reader.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace table_export_test {

using namespace wd;
using namespace wd::xmlpersist;

Table smallTable()
{
    Table t;
    t.columns = {Column::identityColumn(QStringLiteral("NumRegisto"), adotype::Numeric),
                 Column::of(QStringLiteral("Codigo"), adotype::VarChar, 10),
                 Column::of(QStringLiteral("Preco"), adotype::Currency),
                 Column::of(QStringLiteral("Data"), adotype::DBTimeStamp),
                 Column::of(QStringLiteral("Activo"), adotype::Boolean)};
    t.rows = {
        {Variant(Decimal::fromInt(1)), Variant("A1"), Variant(Currency::fromScaled(12345)),
         Variant(Date::fromDate(QDate(2026, 12, 16), QTime(9, 30))), Variant(true)},
        {Variant(Decimal::fromInt(2)), Variant::null(), Variant::null(), Variant::null(), Variant(false)},
    };
    return t;
}

class TableExportTest : public wd::test::TempDirTest {
protected:
    QString exportPath() const { return tableExportPath(tempPath(), QStringLiteral("Artigos")); }
    void writeOld() const
    {
        QFile f(exportPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    QByteArray contents() const
    {
        QFile f(exportPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(TableExportTest, TheExportReadsBackWithTheSameRowsAndTypes)
{
    writeOld();
    ASSERT_TRUE(XML_Exportar_Tabelas_bln(QStringLiteral("Artigos"), tempPath(), smallTable));
    EXPECT_EQ(exportPath(), tempPath() + QStringLiteral("/Artigos.xml"));
    const Table read = loadAdoXml(exportPath());
    const Table written = smallTable();
    EXPECT_EQ(read.columns, written.columns);
    EXPECT_EQ(read.rows, written.rows);
}

TEST_F(TableExportTest, AnEmptyTableGivesFalseAndNoFile)
{
    writeOld();
    Table empty = smallTable();
    empty.rows.clear();
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("Artigos"), tempPath(), [&] { return empty; }));
    EXPECT_FALSE(QFile::exists(exportPath()));
}

TEST_F(TableExportTest, AFailureKeepsThePreviousExport)
{
    writeOld();
    Table noNumRegisto = smallTable();
    noNumRegisto.columns[0].name = QStringLiteral("Id");
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("Artigos"), tempPath(), [&] { return noNumRegisto; }));
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("Artigos"), tempPath(),
                                          []() -> Table { throw RtError(-2147217865, QStringLiteral("Nome de objecto inválido")); }));
    Table badType = smallTable();
    badType.columns[1].type = static_cast<wd::db::AdoType>(9999);
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("Artigos"), tempPath(), [&] { return badType; }));
    EXPECT_EQ(contents(), QByteArray("antigo"));
}

TEST_F(TableExportTest, NamesAndFoldersThatAreRefused)
{
    EXPECT_FALSE(XML_Exportar_Tabelas_bln(QStringLiteral("Artigos"), tempFile(QStringLiteral("nao_existe")), smallTable));
    for (const char *name : {"", " ", "..", "../Artigos", "a/b", "a\\b", "c:x"})
        EXPECT_FALSE(XML_Exportar_Tabelas_bln(QString::fromLatin1(name), tempPath(), smallTable)) << name;
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
    EXPECT_EQ(QDir(tempPath() + QStringLiteral("/..")).entryList({QStringLiteral("Artigos.xml")}).size(), 0);
}

TEST(ContaLetras, CountsWithoutRegardToCase)
{
    struct Case { const char *text; const char *letter; qint32 count; };
    const Case cases[] = {
        {"Banana", "a", 3}, {"Banana", "A", 3}, {"Banana", "an", 0}, {"Banana", " ", 0}, {"Banana", "", 0},
        {"Banana", " a", 0}, {"", "a", 0}, {"Ação à vista", "à", 1}, {"Ação à vista", "A", 2},
        {"a a", " ", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContaLetras_lng(QString::fromUtf8(c.text), QString::fromUtf8(c.letter)), c.count)
            << c.text << " / " << c.letter;
}

} // namespace table_export_test
