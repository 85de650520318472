#pragma once

#include "edi/common/edi_consultas.h"

#include <QList>
#include <QString>

namespace wd::edi {

// How a box of a line form is checked when the focus leaves it.
enum class VerificacaoLinha {
    Nenhuma,
    NumeroSimples, // the leading number, regional decimal separator; "0" when none
    Quantidade,    // Formata_Texto_Valor with the company's quantity decimals
    Valor2,        // Formata_Texto_Valor with 2 decimals
};

// One box of a line EDI data form: its control, caption, length, whether it
// is editable at design time, and the EDI_Produtos column and ask flag it
// is loaded from (none for the order line's two date-time boxes).
struct CampoLinhaEdi {
    const char *controlo;
    const char *legenda;
    int comprimento;
    bool activoDesenho;
    const char *coluna;
    const char *pergunta;
    VerificacaoLinha verificacao;
};

// The EDI data of one document line as loaded from the product's defaults:
// the boxes' texts in the order of the form's fields, the boxes its ask
// flags make editable, and whether the user must see them.
struct LinhaEdi {
    const QList<CampoLinhaEdi> *campos = nullptr;
    QString produto;
    QString descricao;
    QString ean;
    QList<QString> valores; // by field, as `campos`
    QList<bool> pedidos;    // by field, as `campos`
    bool mostra = false;
    bool existe = false; // the product has its EDI_Produtos row

    QString texto(const char *controlo) const;
    // The number at the start of a box's text ("." or the program's decimal
    // separator as the decimal point; 0 when none).
    double numero(const char *controlo) const;
};

// The boxes of an invoice line and of an order line, in tab order.
const QList<CampoLinhaEdi> &camposLinhaFactura();
const QList<CampoLinhaEdi> &camposLinhaEncomenda();

// How a line form loads its fields: the select of the columns they read,
// made once, and the fields in their loading order. `condicao`, when given,
// is more of the select's where clause (" and ..."), its "?" marks taking
// the values `carrega` is given after the product's code.
class CargaLinhaEdi {
public:
    CargaLinhaEdi(const QList<CampoLinhaEdi> &campos, const QList<const char *> &ordemCarga, bool semBloqueio,
                  const QString &condicao = {});
    // Loads the product's defaults (boxes blank without its EDI_Produtos
    // row, or when the condition fails); the product's name only when the
    // form is to be shown. A NULL default is an error to the caller.
    LinhaEdi carrega(const QString &strProduto, const QStringList &daCondicao = {});

private:
    const QList<CampoLinhaEdi> &m_campos;
    QList<qsizetype> m_ordem; // indexes into m_campos
    ComandoEdi m_leitura;
};

// The text a box holds once the focus has left it.
QString verificaCampoLinha(VerificacaoLinha verificacao, const QString &texto);

} // namespace wd::edi
