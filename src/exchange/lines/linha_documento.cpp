/*
 * Fills the texts of one detail line and joins them into fixed-width text. PreencheLinha stores
 * each text through a member pointer, and FormataLinhaDocumento_str later reads the same members
 * in the order of kCamposLinha. That table alone holds order, width and mode, and the number
 * filler takes its limit from it too. A successful format empties the fields, so the record must
 * be filled again before the next line.
 */
#include "exchange/lines/linha_documento.h"

#include "exchange/format/texto_valor.h"
#include "exchange/quelt_com_net.h"
#include "platform/runtime/rt_error.h"

namespace wd::exchange {

using L = LinhaDocumento;

// The order and the widths are the layout itself: a field starts where the widths before it end,
// so Preco starts after 15 + 70 + 20 = 105 characters. The widths add up to the 685 of
// kComprimentoLinha, which has to change together with them.
const std::array<CampoLinha, 39> kCamposLinha = {{
    {"Produto", &L::Produto, 15, "E"},
    {"Descricao", &L::Descricao, 70, "E"},
    {"Quantidade", &L::Quantidade, 20, "D"},
    {"Preco", &L::Preco, 20, "D"},
    {"DescontoPer1", &L::DescontoPer1, 10, "D"},
    {"DescontoPer2", &L::DescontoPer2, 10, "D"},
    {"DescontoPer3", &L::DescontoPer3, 10, "D"},
    {"IvaTabela", &L::IvaTabela, 2, "E"},
    {"IvaTaxa", &L::IvaTaxa, 10, "D"},
    {"Unidade", &L::Unidade, 20, "E"},
    {"ValorIva", &L::ValorIva, 20, "D"},
    {"DescontoPerGeral", &L::DescontoPerGeral, 20, "D"},
    {"ValDescontoGeral", &L::ValDescontoGeral, 20, "D"},
    {"ValDesconto1", &L::ValDesconto1, 20, "D"},
    {"ValDesconto2", &L::ValDesconto2, 20, "D"},
    {"ValDesconto3", &L::ValDesconto3, 20, "D"},
    {"TotalDesconto", &L::TotalDesconto, 20, "D"},
    {"ValDespesa", &L::ValDespesa, 20, "D"},
    {"DespesaPer", &L::DespesaPer, 20, "D"},
    {"ValorIliq", &L::ValorIliq, 20, "D"},
    {"Portes", &L::Portes, 20, "D"},
    {"ObsLinha", &L::ObsLinha, 20, "E"},
    {"OutUniCod", &L::OutUniCod, 20, "E"},
    {"OutUniQuant", &L::OutUniQuant, 20, "D"},
    {"Lote", &L::Lote, 20, "E"},
    {"DataValidade", &L::DataValidade, 10, "E"},
    {"DataFabrico", &L::DataFabrico, 10, "E"},
    {"TaxaIRS", &L::TaxaIRS, 20, "D"},
    {"IncidIRS", &L::IncidIRS, 20, "D"},
    {"ValorIRS", &L::ValorIRS, 20, "D"},
    {"ImpostosComIva", &L::ImpostosComIva, 20, "D"},
    {"IvaImpostos", &L::IvaImpostos, 20, "D"},
    {"ImpostosSemIva", &L::ImpostosSemIva, 20, "D"},
    {"PrecoAplicado", &L::PrecoAplicado, 20, "D"},
    {"Vendedor", &L::Vendedor, 2, "E"},
    {"Localizacao", &L::Localizacao, 5, "E"},
    {"Armazem", &L::Armazem, 3, "E"},
    {"Reservado1", &L::Reservado1, 20, "D"},
    {"Reservado2", &L::Reservado2, 8, "E"},
}};

// Found by comparing member pointers; LinhaFormatada has no entry in the table, so asking for it
// throws.
const CampoLinha &campoDaLinha(QString LinhaDocumento::*membro)
{
    for (const CampoLinha &c : kCamposLinha)
        if (c.membro == membro)
            return c;
    throw RtError::standard(rterr::InvalidProcedureCall);
}

QString QueltComNet::FormataLinhaDocumento_str(LinhaDocumento &linha)
{
    QString texto;
    texto.reserve(kComprimentoLinha);
    for (const CampoLinha &c : kCamposLinha) {
        Variant valor(linha.*c.membro);
        QString modo = QString::fromLatin1(c.modo);
        try {
            texto += FormataCampo_str(valor, c.largura, modo);
        } catch (const RtError &e) {
            // Only this error becomes a refusal that names the field and its width; others pass on
            // unchanged.
            if (e.number() != rterr::InvalidProcedureCall)
                throw;
            recusaComprimento(Origem::argumento(QString::fromLatin1(c.nome)), linha.*c.membro, c.largura);
        }
    }
    // Reached only when all fields were formatted, so an error above leaves the record's texts in
    // place.
    for (const CampoLinha &c : kCamposLinha)
        (linha.*c.membro).clear();
    return texto;
}

// No width is checked here: a long text stays whole in the record until the formatter applies the
// field's width.
void PreencheLinha::texto(QString LinhaDocumento::*membro, const Valor &v)
{
    m_linha.*membro = textoVerificado(v);
}

void PreencheLinha::numero(QString LinhaDocumento::*membro, const Valor &v, int decimais)
{
    numero(membro, montante(v), decimais, v.origem);
}

void PreencheLinha::numero(QString LinhaDocumento::*membro, Currency valor, int decimais, const Origem &origem)
{
    const CampoLinha &campo = campoDaLinha(membro);
    QString texto;
    try {
        texto = numeroDetalhe(valor, decimais);
    } catch (const RtError &e) {
        if (e.number() != rterr::Overflow)
            throw;
        recusaComprimento(origem, textoPorDefeito(Variant(valor)), 18);
    }
    // Cutting a number would change the amount, so a text of 11 characters for DescontoPer1, 10
    // wide, is refused here.
    if (texto.size() > campo.largura)
        recusaComprimento(origem, texto, campo.largura);
    m_linha.*membro = texto;
}

// Needs no width check: the text has 6 characters and the narrowest "D" field has 10.
void PreencheLinha::zero(QString LinhaDocumento::*membro)
{
    m_linha.*membro = QStringLiteral("0.0000");
}

} // namespace wd::exchange
