// The XML pair: every table as an ADO XML rowset in the archive, and back in
// one transaction, NULLs kept and identities new; a failure rolls every
// table back.

#include "backup/transfer/import_export_xml.h"

#include "../backup_fixture.h"
#include "core/files/zip_stream.h"
#include "platform/db/ado/recordset.h"

#include <QDir>
#include <QFile>

namespace export_import_xml_test {
namespace {

using wd::backup::CImportExportXML;
using wd::backup::ResultadoTransferencia;

class XmlPair : public wd::test::BackupServerTest {
protected:
    bool comEmpresa() const override { return false; }

    QString arquivo() const { return tempFile(QStringLiteral("tabelas.zip")); }
    ResultadoTransferencia exporta(const QString &base)
    {
        CImportExportXML x;
        configura(x, base);
        x.setZipFileName(arquivo());
        x.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
        return x.ExportDataXML(false);
    }
    ResultadoTransferencia importa(const QString &base, const QString &zip, std::function<void(CImportExportXML &)> prepara = {},
                                   bool mostra = false)
    {
        CImportExportXML x;
        configura(x, base);
        x.setZipFileName(zip);
        x.setStripExcludeTables(QStringLiteral("Lock,dtproperties,"));
        if (prepara)
            prepara(x);
        return x.ImportDataXML(mostra);
    }
    QStringList linhas(const QString &base, const QString &sql)
    {
        QStringList out;
        for (const QStringList &l : rows(sql, liga(base)))
            out << l.join(u'|');
        return out;
    }
};

const QStringList kTabelas{
    QStringLiteral("create table Notas (NumRegisto numeric(18,0) identity(1,1) not null, Texto varchar(20) null, Valor money "
                   "null, Quando datetime null)"),
    QStringLiteral("create table Vazia (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
    QStringLiteral("create table SemIdentidade (Codigo varchar(5) null)"),
    QStringLiteral("create table LOCKS (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"),
    QStringLiteral("insert into Notas (Texto, Valor, Quando) values ('um', 1.5, Convert(DateTime, '2024-03-05T10:20:30.250'))"),
    QStringLiteral("insert into Notas (Texto) values (NULL)"), QStringLiteral("insert into SemIdentidade (Codigo) values ('x')"),
    QStringLiteral("insert into LOCKS (Nome) values ('fica')")};

TEST_F(XmlPair, TablesComeBackWithTheirNullsAndNewIdentities)
{
    criaBase(QStringLiteral("PravenorXml"), kTabelas);
    const ResultadoTransferencia r = exporta(QStringLiteral("PravenorXml"));
    ASSERT_TRUE(r) << r.descricao.toStdString();
    // No prefix rule here: LOCKS goes too; no control file.
    const wd::files::ZipReader zip(arquivo());
    QStringList nomes;
    for (const auto &e : zip.entries())
        nomes << e.name;
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("PravenorLOCKS.xml"), QStringLiteral("PravenorNotas.xml"),
                                  QStringLiteral("PravenorSemIdentidade.xml"), QStringLiteral("PravenorVazia.xml")}));
    wd::ado::Connection conn = liga(QStringLiteral("PravenorXml"));
    exec(QStringLiteral("delete from Notas where Texto = 'um'"), conn);
    exec(QStringLiteral("insert into Vazia (Nome) values ('lixo')"), conn);
    exec(QStringLiteral("update SemIdentidade set Codigo = 'y'"), conn);
    conn.Close();
    ASSERT_TRUE(importa(QStringLiteral("PravenorXml"), arquivo()));
    EXPECT_EQ(linhas(QStringLiteral("PravenorXml"), QStringLiteral("select NumRegisto, IsNull(Texto, 'NULL'), IsNull(Convert(varchar(20), Valor), 'NULL'), "
                                                                   "IsNull(Convert(varchar(30), Quando, 121), 'NULL') from Notas order by NumRegisto")),
              (QStringList{QStringLiteral("3|um|1.50|2024-03-05 10:20:30.250"), QStringLiteral("4|NULL|NULL|NULL")}));
    // A file without rows leaves its table empty.
    EXPECT_TRUE(linhas(QStringLiteral("PravenorXml"), QStringLiteral("select * from Vazia")).isEmpty());
    EXPECT_EQ(linhas(QStringLiteral("PravenorXml"), QStringLiteral("select Codigo from SemIdentidade")), QStringList{QStringLiteral("x")});
}

// A file column the table lacks fails the import: every table as it was.
TEST_F(XmlPair, AColumnTheTableLacksRollsBackEveryTable)
{
    criaBase(QStringLiteral("PravenorXmlOrigem"),
             {QStringLiteral("create table Alfa (NumRegisto numeric(18,0) identity(1,1) not null, A varchar(5) null)"),
              QStringLiteral("create table Beta (NumRegisto numeric(18,0) identity(1,1) not null, B varchar(5) null, Extra "
                             "varchar(5) null)"),
              QStringLiteral("insert into Alfa (A) values ('novo')"), QStringLiteral("insert into Beta (B, Extra) values ('novo', 'e')")});
    criaBase(QStringLiteral("PravenorXmlAlvo"),
             {QStringLiteral("create table Alfa (NumRegisto numeric(18,0) identity(1,1) not null, A varchar(5) null)"),
              QStringLiteral("create table Beta (NumRegisto numeric(18,0) identity(1,1) not null, B varchar(5) null)"),
              QStringLiteral("insert into Alfa (A) values ('velho')"), QStringLiteral("insert into Beta (B) values ('velho')")});
    ASSERT_TRUE(exporta(QStringLiteral("PravenorXmlOrigem")));
    EXPECT_FALSE(importa(QStringLiteral("PravenorXmlAlvo"), arquivo()));
    EXPECT_EQ(linhas(QStringLiteral("PravenorXmlAlvo"), QStringLiteral("select A from Alfa")), QStringList{QStringLiteral("velho")});
    EXPECT_EQ(linhas(QStringLiteral("PravenorXmlAlvo"), QStringLiteral("select B from Beta")), QStringList{QStringLiteral("velho")});
}

// 200 rows at 100 a report: 100, 200, and the total once more.
TEST_F(XmlPair, TheTotalIsReportedAlsoWhenItIsAMultiple)
{
    QStringList ddl{QStringLiteral("create table Muitas (NumRegisto numeric(18,0) identity(1,1) not null, N int null)")};
    QString valores;
    for (int i = 0; i < 200; ++i)
        valores += (i ? QStringLiteral(", (") : QStringLiteral("(")) + QString::number(i) + u')';
    ddl << QStringLiteral("insert into Muitas (N) values ") + valores;
    criaBase(QStringLiteral("PravenorMuitas"), ddl);
    ASSERT_TRUE(exporta(QStringLiteral("PravenorMuitas")));
    QStringList registos;
    ASSERT_TRUE(importa(QStringLiteral("PravenorMuitas"), arquivo(), [&](CImportExportXML &x) {
        x.setEventRespondOcur(100);
        QObject::connect(&x, &CImportExportXML::AccaoActual, [&](const QString &msg, const QString &) {
            if (msg.contains(QStringLiteral("registo")))
                registos << msg;
        });
    }));
    EXPECT_EQ(registos, (QStringList{QStringLiteral("Copiando Tabela (Muitas) registo 100"),
                                     QStringLiteral("Copiando Tabela (Muitas) registo 200"),
                                     QStringLiteral("Copiando Tabela (Muitas) registo 200")}));
}

TEST_F(XmlPair, AHostileEntryNameIsRefused)
{
    criaBase(QStringLiteral("PravenorXmlMau"), kTabelas);
    ASSERT_TRUE(exporta(QStringLiteral("PravenorXmlMau")));
    const QString mau = tempFile(QStringLiteral("mau.zip"));
    {
        wd::files::ZipWriter z(mau, 6);
        z.addFile(QStringLiteral("../PravenorNotas.xml"), writeTempFile(QStringLiteral("n.xml"), "<xml/>"),
                  QDateTime::currentDateTime());
        z.close();
    }
    prompts().expectMessage(QStringLiteral("../PravenorNotas.xml"), wd::forms::vbOK);
    EXPECT_FALSE(importa(QStringLiteral("PravenorXmlMau"), mau, {}, true));
    EXPECT_EQ(linhas(QStringLiteral("PravenorXmlMau"), QStringLiteral("select count(*) from Notas")), QStringList{QStringLiteral("2")});
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("../PravenorNotas.xml"))));
}

} // namespace
} // namespace export_import_xml_test
