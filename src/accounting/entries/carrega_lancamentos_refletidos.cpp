/*
 * Fills the list of reflected entries from a template's recordset, one row per branch plus a
 * second row for its VAT when the branch has both a VAT code and a VAT account. The overload
 * taking a connection opens the template and hands it to the one taking a pointer, which passes a
 * recordset on to the row loop. For each record carregaRamo finds the amount by the branch's path
 * in ramos, writes the cells, splits the VAT with divideIvaReflexao and has verificaLinha check
 * the result. The level totals are calculated once, after the last row.
 */
#include "accounting/entries/iva_reflexao.h"
#include "accounting/entries/lancamentos_refletidos.h"
#include "accounting/templates/campos_template.h"
#include "core/errors/passo.h"

#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"

namespace wd::accounting {

namespace carrega_lancamentos_refletidos_cpp {

// Colour and tooltip of a row; the defaults, black and no tip, are those of a row without
// adjustment.
struct MarcaAcerto {
    qint32 cor = cor::Preto;
    QString dica;
};

// The level only matters for value 2, whose tip names it: with Nivel::Analitica it ends in "para
// saldar a analítica.". Values other than 1, 2 and 3 give the plain mark.
MarcaAcerto marcaDoAcerto(qint16 acerto1, Nivel nivel)
{
    switch (acerto1) {
    case 1: return {cor::Azul, QStringLiteral("Lançamento com acerto de valor para o nível anterior.")};
    case 2: {
        const QString palavra = nivel == Nivel::Analitica    ? QStringLiteral(" analítica")
                                : nivel == Nivel::Orcamental ? QStringLiteral(" orçamental")
                                                             : QStringLiteral(" geral");
        return {cor::Verde, QStringLiteral("Lançamento com acerto de valor para saldar a") + palavra + u'.'};
    }
    case 3: return {cor::Magenta, QStringLiteral("Lançamento com transporte de acerto de valor do nível anterior.")};
    default: return {};
    }
}

// Reads the rate from the record the template stands on. A flag counts as set only when it is
// exactly 1.
TaxaIvaRamo taxaDoRamo(const ColunasTemplate &rs)
{
    TaxaIvaRamo t;
    t.taxa = rs.dinheiro(ColunaTemplate::TaxaIva);
    t.incluido = rs.inteiro(ColunaTemplate::TaxaIvaIncluido) == 1;
    t.combustivel = rs.inteiro(ColunaTemplate::Combustiveis) == 1;
    t.valImposto = rs.dinheiro(ColunaTemplate::Valimposto);
    return t;
}

bool emBranco(const QString &texto) { return texto.trimmed().isEmpty(); }

} // namespace carrega_lancamentos_refletidos_cpp

using namespace carrega_lancamentos_refletidos_cpp;

// Only the opening is guarded here. When it fails, aviso gets the error and the null overload
// empties the list, so rows of an earlier account do not stay on show.
void LancamentosRefletidos::CarregaLancamentosRefletidos(ado::Connection &conn, const EntradaReflexao &entrada,
                                                          const CCRamos &ramos, AvisoFalhaTemplate &aviso)
{
    ado::Recordset rs;
    try {
        rs = abreTemplateComIva(conn, Ravo::TiraPontos(entrada.contaOrigem));
    } catch (const std::exception &e) {
        aviso.falhou(e);
        CarregaLancamentosRefletidos(nullptr, entrada, ramos);
        return;
    }
    CarregaLancamentosRefletidos(&rs, entrada, ramos);
    wd::passo([&] { rs.Close(); });
}

// A null modelo means there is no template: the list is emptied and the totals are shown without a
// calculation.
void LancamentosRefletidos::CarregaLancamentosRefletidos(ado::Recordset *modelo, const EntradaReflexao &entrada,
                                                          const CCRamos &ramos)
{
    if (!modelo) {
        m_lista.clearItems();
        mostraTotais();
        return;
    }
    // One ColunasTemplate serves the whole loop, so it has to read from whatever record rs
    // currently stands on.
    CarregaLancamentosRefletidos(*modelo, ColunasTemplate(*modelo), entrada, ramos);
}

void LancamentosRefletidos::CarregaLancamentosRefletidos(ado::Recordset &rs, const ColunasTemplate &colunas,
                                                          const EntradaReflexao &entrada, const CCRamos &ramos)
{
    m_lista.clearItems();
    {
        // The rows go to the view in one batch once they are all made.
        const forms::ListView::RowBatch lote(m_lista);
        try {
            while (!rs.Eof()) {
                carregaRamo(colunas, entrada, ramos);
                rs.MoveNext();
            }
        } catch (const std::exception &) {
            // rows that cannot be read end the building with the rows made
        }
    }
    // Runs after the batch above has ended, so the totals are taken with the rows already in the
    // view, and also when a read error cut the loop short.
    CalculaTotaisNiveis();
}

// Makes the row of one branch and, where due, its VAT row. Values read inside a passo step have a
// default set beforehand, which stands if the step does not assign them.
void LancamentosRefletidos::carregaRamo(const ColunasTemplate &rs, const EntradaReflexao &entrada,
                                        const CCRamos &ramos)
{
    using C = ColunaTemplate;
    const auto valorDe = [&](C c) { return rs.campo(c); };
    const auto textoDe = [&](C c) { return rs.texto(c); };
    const auto inteiroDe = [&](C c) { return rs.inteiro(c); };

    const QString conta = textoDe(C::Contacp);
    const Nivel nivel = nivelDaConta(Ravo::TiraPontos(conta));
    qint16 acerto1 = 0;
    wd::passo([&] { acerto1 = inteiroDe(C::Acerto1); });
    // One flag per level, indexed by Nivel. With acerto1 at 2 on a budget account only AcertoO
    // becomes 1; with other values all three stay 0.
    std::array<int, 3> marcas{};
    if (acerto1 == 2)
        marcas[size_t(nivel)] = 1;
    const QString lado = ladoDoRamo(textoDe(C::Afecta), entrada.afecta);
    const QString diario = emBranco(textoDe(C::Diario)) ? entrada.diario : textoDe(C::Diario);
    qint16 descritivoPrincipal = 0;
    wd::passo([&] { descritivoPrincipal = inteiroDe(C::DescritivoPrincipal); });
    const QString descricao = descritivoPrincipal == 1 ? entrada.descricao : textoDe(C::Descricao);
    const QString path = textoDe(C::Path);
    // Stays zero when the path is not among the branches; Find counts from 1, so 0 or less means
    // not found. The row is made all the same, as a zero amount passes verificaLinha.
    Currency valor;
    wd::passo([&] {
        const qint16 i = ramos.Find(path);
        if (i > 0)
            valor = ramos.Item(i).Valor();
    });

    // The values above are read before the row is added, so an exception from one of those reads
    // leaves no empty row behind.
    const long linha = m_gestor.AddNewItem(0);
    const MarcaAcerto marca = marcaDoAcerto(acerto1, nivel);
    wd::passo([&] {
        m_gestor.ChangeItemColor(marca.cor, linha);
        m_lista.setToolTipText(int(linha), marca.dica);
    });
    // The cells every row of the branch takes, the VAT row too.
    const Variant percentagem = valorDe(C::PercReflex);
    const Variant podeAlterar = Variant(int(inteiroDe(C::PodeAlterar)));
    // Ticks the row as well; verificaLinha takes the tick away again if the row proves incomplete.
    const auto celulasComuns = [&](long l) {
        m_lista.setChecked(int(l), true);
        escreve(Coluna::Descricao, descricao, l);
        escreve(Coluna::Data, entrada.data, l);
        escreve(Coluna::Numero, entrada.numero, l);
        escreve(Coluna::Diario, diario, l);
        escreve(Coluna::Afecta, lado, l);
        escreve(Coluna::PercReflex, percentagem, l);
        escreve(Coluna::PodeAlterar, podeAlterar, l);
    };
    wd::passo([&] {
        celulasComuns(linha);
        escreve(Coluna::Conta, conta, linha);
        escreve(Coluna::Valor, valor, linha);
        escreve(Coluna::AcertoG, marcas[size_t(Nivel::Geral)], linha);
        escreve(Coluna::AcertoA, marcas[size_t(Nivel::Analitica)], linha);
        escreve(Coluna::AcertoO, marcas[size_t(Nivel::Orcamental)], linha);
        escreve(Coluna::Acerto1, int(acerto1), linha);
    });
    wd::passo([&] {
        // The recap amount is the gross one, since valor is not changed by the VAT split below:
        // 123 with 23% included leaves 100 in Valor but 123 in ValRecap. A sign of 0 means no
        // recap, so amount zero and no taxpayer. The entry's taxpayer goes before the template's.
        const qint16 sinal = inteiroDe(C::SinalRecap);
        escreve(Coluna::SinalRecap, int(sinal), linha);
        escreve(Coluna::ValRecap, sinal != 0 ? valor : Currency(), linha);
        if (sinal != 0)
            escreve(Coluna::Contribuinte,
                                    emBranco(entrada.contribuinte) ? textoDe(C::Contribuinte) : entrada.contribuinte,
                                    linha);
    });
    wd::passo([&] { escreve(Coluna::Path, path, linha); });

    const QString codIva = textoDe(C::CodIva);
    const QString contaIva = textoDe(C::ContaIva);
    if (!emBranco(codIva)) {
        wd::passo([&] {
            const TaxaIvaRamo taxa = taxaDoRamo(rs);
            const DivisaoIva divisao = divideIvaReflexao(valor, taxa);
            escreve(Coluna::CodIva, codIva, linha);
            if (emBranco(contaIva))
                return; // the branch keeps its gross value and has no VAT row
            escreve(Coluna::TaxaIva, taxa.taxa, linha);
            escreve(Coluna::ValIva, divisao.iva, linha);
            // Replaces the gross amount written above. For 123 with 23% included that is 100, with
            // 23 on the VAT row; with VAT excluded the amount does not change.
            escreve(Coluna::Valor, divisao.valor, linha);
            const long linhaIva = m_gestor.AddNewItem(0);
            celulasComuns(linhaIva);
            escreve(Coluna::Conta, contaIva, linhaIva);
            escreve(Coluna::Valor, divisao.iva, linhaIva);
            // Sign and recap amount are zero here because the branch's own row already carries the
            // whole recap amount.
            escreve(Coluna::SinalRecap, 0, linhaIva);
            escreve(Coluna::ValRecap, Currency(), linhaIva);
            // Ties the VAT row to the account of the branch it came from.
            escreve(Coluna::ContaQueGerouIva, conta, linhaIva);
            verificaLinha(linhaIva);
        });
    }
    // Comes last because the check reads the cells, which must all be written by then; its red
    // replaces the colour of the adjustment mark.
    wd::passo([&] { verificaLinha(linha); });
}

} // namespace wd::accounting
