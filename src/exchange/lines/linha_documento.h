#pragma once

// One detail line of a document message: the 39 texts that a document
// builder fills from one source row and FormataLinhaDocumento_str turns
// into the 685-character line. Each build owns its record, so nothing of a
// failed build reaches another.

#include "exchange/format/origem.h"

#include <QString>

#include <array>

namespace wd::exchange {

struct LinhaDocumento {
    // The line the formatter returned last.
    QString LinhaFormatada;
    // Declared in the suite's order (Unidade third, IvaTaxa before
    // IvaTabela); the line's order is that of kCamposLinha.
    QString Produto;
    QString Descricao;
    QString Unidade;
    QString Quantidade;
    QString Preco;
    QString DescontoPer1;
    QString DescontoPer2;
    QString DescontoPer3;
    QString IvaTaxa;
    QString IvaTabela;
    QString ValorIva;
    QString DescontoPerGeral;
    QString ValDescontoGeral;
    QString ValDesconto1;
    QString ValDesconto2;
    QString ValDesconto3;
    QString TotalDesconto;
    QString ValDespesa;
    QString DespesaPer;
    QString ValorIliq;
    QString Portes;
    QString ObsLinha;
    QString OutUniCod;
    QString OutUniQuant;
    QString Lote;
    QString DataValidade;
    QString DataFabrico;
    QString TaxaIRS;
    QString IncidIRS;
    QString ValorIRS;
    QString ImpostosComIva;
    QString IvaImpostos;
    QString ImpostosSemIva;
    QString PrecoAplicado;
    QString Vendedor;
    QString Localizacao;
    QString Armazem;
    QString Reservado1;
    QString Reservado2;
};

// One field of the detail line: its name, its member, its width and its
// mode ("E" left-aligned and cut, "D" right-aligned).
struct CampoLinha {
    const char *nome;
    QString LinhaDocumento::*membro;
    qint16 largura;
    const char *modo;
};

inline constexpr int kComprimentoLinha = 685;
// The 39 fields in the order of the line.
extern const std::array<CampoLinha, 39> kCamposLinha;
// The field of a member.
const CampoLinha &campoDaLinha(QString LinhaDocumento::*membro);

// Fills a record from one source row: texts as they are (a Null is blank),
// numbers as detail number texts (a Null refuses the message, and so does a
// number that does not fit its field), each checked against the page.
class PreencheLinha {
public:
    explicit PreencheLinha(LinhaDocumento &linha) : m_linha(linha) {}

    void texto(QString LinhaDocumento::*membro, const Valor &v);
    void numero(QString LinhaDocumento::*membro, const Valor &v, int decimais);
    void numero(QString LinhaDocumento::*membro, Currency valor, int decimais, const Origem &origem);
    // The number text of zero with four decimals, "0.0000".
    void zero(QString LinhaDocumento::*membro);

private:
    LinhaDocumento &m_linha;
};

} // namespace wd::exchange
