// Reading the first sheet of ".xlsx" and ".xls" files into a list: files
// written here by libxlsxwriter and by python3 (xlwt, zipfile).

#include "rules/ravo/ravo.h"

#include "platform/runtime/rt_error.h"
#include "platform/forms/list_view.h"
#include "rules/spreadsheet/spreadsheet_reader.h"
#include "rules_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

using wd::forms::ListView;

// A cell to write: row and column from 1; a number when text is null.
struct Celula {
    int linha;
    int coluna;
    const char *texto;
    double numero = 0;
};

class SpreadsheetImport : public wd::test::RulesTest {
protected:
    QString xlsx(const QString &nome, const QList<Celula> &celulas)
    {
        const QString caminho = tempFile(nome);
        lxw_workbook *livro = workbook_new(QFile::encodeName(caminho).constData());
        lxw_worksheet *folha = workbook_add_worksheet(livro, "Folha1");
        workbook_add_worksheet(livro, "Outra"); // only the first is read
        lxw_format *data = workbook_add_format(livro);
        format_set_num_format(data, "dd/mm/yyyy");
        for (const Celula &c : celulas) {
            const lxw_row_t r = lxw_row_t(c.linha - 1);
            const lxw_col_t k = lxw_col_t(c.coluna - 1);
            if (c.texto && QByteArray(c.texto).startsWith('='))
                worksheet_write_formula_num(folha, r, k, c.texto, nullptr, c.numero);
            else if (c.texto && QByteArray(c.texto) == "data")
                worksheet_write_number(folha, r, k, c.numero, data);
            else if (c.texto)
                worksheet_write_string(folha, r, k, c.texto, nullptr);
            else
                worksheet_write_number(folha, r, k, c.numero, nullptr);
        }
        EXPECT_EQ(workbook_close(livro), LXW_NO_ERROR);
        return caminho;
    }
    static bool python(const QString &programa, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), programa} + args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Imports and gives the list's rows (item text, then every sub-item).
    QList<QStringList> importa(const QString &caminho, int primeira, long &ultima, int colunas)
    {
        QString pasta = QFileInfo(caminho).path();
        wd::gRavo().ImportExcel(pasta, QFileInfo(caminho).fileName(), m_lista, primeira, ultima, colunas);
        EXPECT_TRUE(pasta.endsWith(QLatin1Char('/')));
        QList<QStringList> out;
        for (int i = 1; i <= m_lista.itemCount(); ++i) {
            QStringList l{m_lista.text(i)};
            for (int s = 1; s < m_lista.columnHeaderCount(); ++s)
                l << m_lista.subItem(i, s);
            out << l;
        }
        return out;
    }
    ListView m_lista;
};

TEST_F(SpreadsheetImport, RowsThatHoldSomethingAreNumberedInTurn)
{
    const QList<Celula> celulas{{1, 1, "A"},          {1, 2, nullptr, 2.5}, {1, 3, "  x "}, {2, 1, "B"},
                                {2, 3, nullptr, 1e15}, {3, 1, "   "},       {4, 2, "data", 45292},
                                {4, 3, "=1+2", 3},    {4, 4, "fora"}};
    const QString caminho = xlsx(QStringLiteral("blocos.xlsx"), celulas);
    long ultima = 0;
    EXPECT_EQ(importa(caminho, 1, ultima, 3),
              (QList<QStringList>{{"00001", "A", "2.5", "  x "},
                                  {"00002", "B", "", "1E+15"},
                                  {"00003", "", "01-01-2024", "3"}}));
    EXPECT_EQ(ultima, 4);
    EXPECT_EQ(m_lista.columnHeaderCount(), 4);
    EXPECT_EQ(m_lista.columnText(1), QStringLiteral("Linha"));
    EXPECT_EQ(m_lista.columnWidthTwips(1), 0);
    EXPECT_EQ(m_lista.columnText(4), QStringLiteral("Coluna 3"));
    EXPECT_EQ(m_lista.selectedItem(), 1);
    EXPECT_TRUE(prompts().records().isEmpty());
    // A first row past the last: the columns and no row.
    ultima = 0;
    EXPECT_TRUE(importa(caminho, 5, ultima, 2).isEmpty());
    EXPECT_EQ(m_lista.columnHeaderCount(), 3);
}

TEST_F(SpreadsheetImport, TheUsedRangeGivesTheLastRow)
{
    QList<Celula> celulas;
    for (int r = 3; r <= 10; ++r)
        celulas << Celula{r, 2, "v"};
    const QString caminho = xlsx(QStringLiteral("usado.xlsx"), celulas);
    long ultima = 0;
    EXPECT_EQ(importa(caminho, 1, ultima, 2).size(), 8);
    EXPECT_EQ(ultima, 10);
    // A last row given is kept, and bounds the rows read.
    ultima = 4;
    EXPECT_EQ(importa(caminho, 1, ultima, 2), (QList<QStringList>{{"00001", "", "v"}, {"00002", "", "v"}}));
    EXPECT_EQ(ultima, 4);
}

TEST_F(SpreadsheetImport, OlderBinaryFiles)
{
    const QString caminho = tempFile(QStringLiteral("antigo.xls"));
    ASSERT_TRUE(python(QStringLiteral("import sys, xlwt, datetime\n"
                                      "w = xlwt.Workbook(); s = w.add_sheet('Folha1'); w.add_sheet('Outra')\n"
                                      "d = xlwt.easyxf(num_format_str='dd/mm/yyyy')\n"
                                      "s.write(0, 0, 'A'); s.write(0, 1, 2.5); s.write(0, 2, 7)\n"
                                      "s.write(1, 0, ' '); s.write(3, 0, 'C'); s.write(3, 1, datetime.date(2024, 1, 31), d)\n"
                                      "w.save(sys.argv[1])\n"),
                       {caminho}));
    long ultima = 0;
    EXPECT_EQ(importa(caminho, 1, ultima, 3),
              (QList<QStringList>{{"00001", "A", "2.5", "7"}, {"00002", "C", "31-01-2024", ""}}));
    EXPECT_EQ(ultima, 4);
}

TEST_F(SpreadsheetImport, FailuresAreReportedAndTheListKeepsItsRows)
{
    const auto falhaEsperada = [this] {
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) { w.close(); });
    };
    // An empty name does nothing, says nothing.
    QString pasta = tempPath();
    long ultima = 0;
    wd::gRavo().ImportExcel(pasta, QString(), m_lista, 1, ultima, 2);
    EXPECT_EQ(pasta, tempPath());
    EXPECT_TRUE(prompts().records().isEmpty());

    xlsx(QStringLiteral("bom.xlsx"), {{1, 1, "A"}});
    importa(tempFile(QStringLiteral("bom.xlsx")), 1, ultima, 1);
    ASSERT_EQ(m_lista.itemCount(), 1);

    struct Caso {
        const char *nome;
        QString ficheiro;
    };
    const QString naoZip = writeTempFile(QStringLiteral("texto.xlsx"), "isto não é um zip");
    const QString bomba = tempFile(QStringLiteral("bomba.xlsx"));
    ASSERT_TRUE(python(QStringLiteral("import sys, zipfile\n"
                                      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                      "z.writestr('xl/workbook.xml', '<workbook/>')\n"
                                      "z.writestr('xl/worksheets/sheet1.xml', b' ' * (80 * 1024 * 1024))\n"
                                      "z.close()\n"),
                       {bomba}));
    ASSERT_LT(QFileInfo(bomba).size(), 1024 * 1024);
    const Caso casos[] = {
        {"a missing file", tempFile(QStringLiteral("nao_existe.xlsx"))},
        {"not a zip", naoZip},
        {"a zip bomb", bomba},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prompts().clear();
        falhaEsperada();
        ultima = 0;
        importa(c.ficheiro, 1, ultima, 1);
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records().front().title, QStringLiteral("Abrir Ficheiro de Excel -> ImportaExcel"));
        EXPECT_EQ(m_lista.itemCount(), 1);
    }
}

TEST(SpreadsheetLimits, EntriesBeyondTheLimitsAreRefused)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("muitos.xlsx"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\n"
                                                  "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                                  "[z.writestr('x%d' % i, '') for i in range(50)]\n"
                                                  "z.close()\n"),
             caminho});
    ASSERT_TRUE(p.waitForFinished(60000));
    wd::spreadsheet::Limits limites;
    limites.maxEntries = 20;
    EXPECT_THROW(wd::spreadsheet::readFirstWorksheet(caminho, limites), wd::RtError);
}

} // namespace
