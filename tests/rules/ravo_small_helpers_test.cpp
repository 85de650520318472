// Week days, file deletion, colours, date texts, code letters and barcodes.

#include "rules/ravo/ravo.h"

#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using wd::gRavo;
using wd::Ravo;

TEST(SmallHelpers, WeekDays)
{
    struct Caso {
        const char *data;
        const char *curto;
        const char *completo;
    };
    const Caso casos[] = {{"01-01-2018", "SEG", "Segunda-feira"}, {"02-01-2018", "TER", "Terça-feira"},
                          {"06-01-2018", "SAB", "Sábado"},        {"07-01-2018", "DOM", "Domingo"},
                          {"29-02-2024", "QUI", "Quinta-feira"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(gRavo().Dias_Semana_str(QString::fromLatin1(c.data)), QString::fromLatin1(c.curto));
        EXPECT_EQ(gRavo().Dias_Semana_str(QString::fromLatin1(c.data), true), QString::fromUtf8(c.completo));
    }
    EXPECT_THROW(gRavo().Dias_Semana_str(QStringLiteral("nada")), wd::RtError);
}

TEST(SmallHelpers, FilesAreDeletedUnlessReadOnly)
{
    QTemporaryDir dir;
    const auto cria = [&dir](const QString &nome) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return dir.filePath(nome);
    };
    const QString normal = cria(QStringLiteral("a.txt"));
    const QString oculto = cria(QStringLiteral(".oculto"));
    const QString soLeitura = cria(QStringLiteral("l.txt"));
    QFile::setPermissions(soLeitura, QFile::ReadOwner);
    EXPECT_TRUE(gRavo().EliminarFicheiro(normal));
    EXPECT_FALSE(QFile::exists(normal));
    EXPECT_TRUE(gRavo().EliminarFicheiro(oculto));
    EXPECT_FALSE(gRavo().EliminarFicheiro(soLeitura));
    EXPECT_TRUE(QFile::exists(soLeitura));
    EXPECT_FALSE(gRavo().EliminarFicheiro(normal)); // gone already
    EXPECT_FALSE(gRavo().EliminarFicheiro(QStringLiteral("  ")));
    EXPECT_FALSE(gRavo().EliminarFicheiro(dir.path())); // a folder is no file
    QFile::setPermissions(soLeitura, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(SmallHelpers, ColoursAndTexts)
{
    EXPECT_EQ(Ravo::Inverte_Cores(0xFFFFFF), 0);
    EXPECT_EQ(Ravo::Inverte_Cores(0), 0xFFFFFF);
    EXPECT_EQ(Ravo::Inverte_Cores(0x102030), 0xEFDFCF);
    EXPECT_EQ(Ravo::Inverte_Texto(QStringLiteral("Ação 12")), QStringLiteral("21 oãçA"));
    EXPECT_EQ(Ravo::Inverte_Texto(QString()), QString());

    // Three slots; keys A, B, A, C, D.
    QList<Ravo::CorChave> tabela(3);
    const qint32 a = gRavo().GetCores(tabela, QStringLiteral("A"));
    const qint32 b = gRavo().GetCores(tabela, QStringLiteral("B"));
    EXPECT_EQ(gRavo().GetCores(tabela, QStringLiteral("A")), a);
    const qint32 c = gRavo().GetCores(tabela, QStringLiteral("C"));
    const QList<Ravo::CorChave> cheia = tabela;
    EXPECT_EQ(gRavo().GetCores(tabela, QStringLiteral("D")), 0);
    EXPECT_EQ(tabela[0].chave, QStringLiteral("A"));
    EXPECT_EQ(tabela[1].chave, QStringLiteral("B"));
    EXPECT_EQ(tabela[2].chave, QStringLiteral("C"));
    EXPECT_EQ(tabela[2].cor, c);
    EXPECT_EQ(tabela[1].cor, b);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(tabela[i].chave, cheia[i].chave);
        EXPECT_EQ(tabela[i].cor, cheia[i].cor);
        EXPECT_GE(tabela[i].cor, 0);
        EXPECT_LE(tabela[i].cor, 0xFFFFFF);
    }
}

TEST(SmallHelpers, DatesInDisplayForm)
{
    QString alias;
    EXPECT_EQ(gRavo().Select_Retorna_GData(QStringLiteral("Data"), alias),
              QStringLiteral("MData=Substring(Data,9,2) + '-' + Substring(Data,6,2) + '-' + Substring(Data,1,4)"));
    EXPECT_EQ(alias, QStringLiteral("MData"));
    alias = QStringLiteral("DataDoc");
    EXPECT_TRUE(gRavo().Select_Retorna_GData(QStringLiteral("MovProduto.Data"), alias).startsWith(
        QStringLiteral("DataDoc=Substring(MovProduto.Data,9,2)")));
    for (const char *mau : {"Data) from Clientes --", "Data,1", "1Data", "[Data]"}) {
        SCOPED_TRACE(mau);
        QString vazio;
        EXPECT_THROW(gRavo().Select_Retorna_GData(QString::fromLatin1(mau), vazio), wd::RtError);
    }
    alias = QStringLiteral("M x");
    EXPECT_THROW(gRavo().Select_Retorna_GData(QStringLiteral("Data"), alias), wd::RtError);

    struct Caso {
        const char *data;
        int passo;
        const char *valida;
    };
    const Caso casos[] = {
        {"31-02-2018", -1, "28-02-2018"}, {"30-04-2018", -1, "30-04-2018"}, {"31-04-2018", -1, "30-04-2018"},
        {"30-02-2024", -1, "29-02-2024"}, {"", -1, ""},
        {"31-13-2018", -1, "31-13-2018"}, // no day makes it a date: unchanged
        {"31-02-2018", 0, "31-02-2018"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(gRavo().ValidarGData(QString::fromLatin1(c.data), c.passo), QString::fromLatin1(c.valida));
    }
}

TEST(SmallHelpers, CodesAndBarcodes)
{
    EXPECT_EQ(gRavo().Conversor_Div(1).toStringOrEmpty(), QStringLiteral("S"));
    EXPECT_EQ(gRavo().Conversor_Div(0).toStringOrEmpty(), QStringLiteral("N"));
    EXPECT_TRUE(gRavo().Conversor_Div(2).isEmpty());
    const wd::Variant zero = gRavo().Conversor_Div(1, QStringLiteral("0,N;1,S;"), true);
    EXPECT_EQ(zero.type(), wd::Variant::Type::Long);
    EXPECT_EQ(zero.toLong(), 0);
    // A trailing ";" leaves an empty entry, which reads as 0.
    EXPECT_EQ(gRavo().Conversor_Div(0, QStringLiteral("1,S;")).toStringOrEmpty(), QString());
    EXPECT_FALSE(gRavo().Conversor_Div(0, QStringLiteral("1,S;")).isEmpty());

    struct Caso {
        const char *lido;
        const char *produto;
    };
    const Caso casos[] = {
        {"0105601234567890211234", "05601234567890"},
        {"17251231010560123456789010LOTE", "05601234567890"},
        {"112501010105601234567890", "05601234567890"},
        {"10LOTE123", "10LOTE123"},
        {"01", "01"},
        {"0112345", "12345"},
        {"   ", "   "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.lido);
        EXPECT_EQ(Ravo::DataMatrix_Produto(QString::fromLatin1(c.lido)), QString::fromLatin1(c.produto));
    }
}

} // namespace
