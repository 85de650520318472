#include "accounting/templates/campos_template.h"

#include "core/money/dinheiro.h"
#include "core/sql/comando_valores.h"
#include "platform/db/ado/field.h"
#include "platform/db/sql_quote.h"

#include <iterator>

namespace wd::accounting {

namespace campos_template_cpp {

// The names of the columns, in the order of ColunaTemplate.
const char *const kNomesColunas[] = {"path", "pathrelative", "contacp", "percreflex", "acerto1", "NaoSomaPai",
                                     "afecta", "diario", "DescritivoPrincipal", "descricao", "podealterar",
                                     "SinalRecap", "contribuinte", "codiva", "contaiva", "TaxaIva",
                                     "TaxaIvaIncluido", "Combustiveis", "Valimposto"};
static_assert(std::size(kNomesColunas) == size_t(ColunaTemplate::Quantas));

// The same as texts, made once: a template is read at every reflection.
const std::array<QString, size_t(ColunaTemplate::Quantas)> &nomesColunas()
{
    static const std::array<QString, size_t(ColunaTemplate::Quantas)> nomes = [] {
        std::array<QString, size_t(ColunaTemplate::Quantas)> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = QString::fromLatin1(kNomesColunas[i]);
        return n;
    }();
    return nomes;
}

qint16 comoInteiro(const Variant &v) { return v.isNull() || v.isEmpty() ? 0 : v.toInteger(); }

QString textoTemplate(const QString &colunasJuntas, const QString &juncoes, const QString &conta)
{
    return QStringLiteral("Select T.*") + colunasJuntas + QStringLiteral(" From templatesreflexaoramos T With (NoLock)")
           + juncoes + QStringLiteral(" Where T.contaprincipalsp=") + conta
           + QStringLiteral(" And T.tipo=0 Order By T.path");
}

// The branch's VAT code and accounts, with the rate and the account's tax
// number through outer joins.
const QString kColunasJuntas = QStringLiteral(
    ", C.codiva As CodTaxaIva, X.taxa As TaxaIva, X.incluido As TaxaIvaIncluido, X.combustiveis As Combustiveis"
    ", X.ValImposto As Valimposto, K.contribuinte As contribuinte");
const QString kJuncoes = QStringLiteral(
    " Left Outer Join CodigosIVA C With (NoLock) On C.codigo=T.codiva"
    " Left Outer Join taxasiva X With (NoLock) On X.codigo=C.codiva"
    " Left Outer Join Contas K With (NoLock) On K.contasp=T.contasp");

} // namespace campos_template_cpp

ColunasTemplate::ColunasTemplate(const ado::Recordset &rs) : m_rs(rs)
{
    m_indices.fill(-1);
    try {
        const ado::Fields campos = rs.Fields();
        for (size_t i = 0; i < m_indices.size(); ++i)
            m_indices[i] = campos.IndexOf(campos_template_cpp::nomesColunas()[i]).value_or(-1);
    } catch (const std::exception &) {
        // a result that cannot be read has no columns: every value reads Null
    }
}

Variant ColunasTemplate::campo(ColunaTemplate c) const
{
    const int indice = m_indices[size_t(c)];
    if (indice < 0)
        return Variant::null();
    try {
        return m_rs(indice).Value();
    } catch (const std::exception &) {
        return Variant::null();
    }
}

Currency ColunasTemplate::dinheiro(ColunaTemplate c) const { return montantes::dinheiro(campo(c)); }

qint16 ColunasTemplate::inteiro(ColunaTemplate c) const { return campos_template_cpp::comoInteiro(campo(c)); }

ado::Recordset abreTemplate(const ado::Connection &conn, const QString &contaPrincipal, const QString &colunasJuntas,
                            const QString &juncoes)
{
    const QString sql = campos_template_cpp::textoTemplate(colunasJuntas, juncoes, QStringLiteral("?"));
    return comandoComValores(conn, sql, {Variant(contaPrincipal)}).Execute();
}

ado::Recordset abreTemplateComIva(const ado::Connection &conn, const QString &contaPrincipal, bool releitura)
{
    using namespace campos_template_cpp;
    if (!releitura)
        return abreTemplate(conn, contaPrincipal, kColunasJuntas, kJuncoes);
    // A command's rows go forward only: a cursor that goes back to the first
    // row takes the account as a quoted literal.
    ado::Recordset rs;
    rs.Open(textoTemplate(kColunasJuntas, kJuncoes, db::sqlQuote(contaPrincipal)), conn, ado::adOpenStatic,
            ado::adLockReadOnly);
    return rs;
}

} // namespace wd::accounting
