// The midnight re-typing of open point-of-sale lines: the marker's readings
// and the pairing of the two readings of the users' types.

#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pos_retyping.h"

#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

using wd::Variant;
using wd::ravo_pos_retyping_detail::MudancaTipo;
using wd::ravo_pos_retyping_detail::mudancasDeTipo;

class PosRetyping : public wd::test::CompanySessionTest {};

TEST_F(PosRetyping, WithNothingToRetypeTheMarkerAnswers)
{
    struct Caso {
        const char *nome;
        const char *conteudo; // nullptr: no marker
        const char *tipoConteudo;
        bool resposta;
    };
    const Caso casos[] = {
        {"absent", nullptr, nullptr, false},
        {"0", "0", "Integer", false},
        {"1", "1", "Integer", true},
        {"the text 1", "1", "String", true},
        {"a Boolean", "True", "Boolean", false},
        {"11", "11", "Integer", false},
    };
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador,TipoFac,VendaPronto) values ('01','FAC','VDI')"));
    exec(QStringLiteral("insert into MovProduto (Tipo,CliFor,Fechado,Utilizador) values ('VDI','C','N','01')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from UtilConfig_Div"));
        if (c.conteudo)
            exec(QStringLiteral("insert into UtilConfig_Div (Utilizador,NomeForm,Chave,Conteudo,TipoConteudo) values "
                                "('','frmTabTipoMovAltera2013','JaUpdateTipos','%1','%2')")
                     .arg(QString::fromLatin1(c.conteudo), QString::fromLatin1(c.tipoConteudo)));
        EXPECT_EQ(wd::gRavo().MeiaNoite_MudaTiposPOS(), c.resposta);
        EXPECT_EQ(rows(QStringLiteral("select Tipo from MovProduto")), (QList<QStringList>{{QStringLiteral("VDI")}}));
    }
}

QList<Variant> tipos(const char *utilizador, std::initializer_list<const char *> valores)
{
    QList<Variant> out{Variant(QString::fromLatin1(utilizador))};
    for (const char *v : valores)
        out << (v ? Variant(QString::fromLatin1(v)) : Variant::null());
    return out;
}

TEST(PosRetypingPairs, ReadingsArePairedByUserCode)
{
    // 02 added between the readings: by position 02 would stand for 03, and
    // 03's lines would move from its own types to 02's.
    const QList<QList<Variant>> antes{tipos("01", {"FAC", "VDI"}), tipos("03", {"FAC", "VD3"})};
    const QList<QList<Variant>> depois{tipos("01", {"FAC", "FS"}), tipos("02", {"FT", "FS"}),
                                       tipos("03", {"FT", "VD3"})};
    EXPECT_EQ(mudancasDeTipo(antes, depois),
              (QList<MudancaTipo>{{"01", "VDI", "FS"}, {"03", "FAC", "FT"}}));
    // A user removed between them is skipped; a Null on either side is equal.
    const QList<QList<Variant>> semUm{tipos("03", {nullptr, "VD4"})};
    EXPECT_EQ(mudancasDeTipo(antes, semUm), (QList<MudancaTipo>{{"03", "VD3", "VD4"}}));
    EXPECT_TRUE(mudancasDeTipo(antes, antes).isEmpty());
    EXPECT_TRUE(mudancasDeTipo({}, depois).isEmpty());
}

} // namespace
