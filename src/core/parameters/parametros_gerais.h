#pragma once

// The session's company parameters: the one ParamGeral row, the user's
// UtilConfGeral row, ConfigObras and the user's warehouse, as loaded by the
// last CarregaParametrosGerais and unchanged until the next load.

#include "platform/db/ado/connection.h"

#include <QString>
#include <QStringList>

#include <array>

namespace wd {

// Decimals and rounding mode (ArredondaValor's) of one level of cash documents.
struct ArredondamentoNivel {
    int decimais = 0;
    int modo = 0;
};

struct ArredondamentoCaixa {
    ArredondamentoNivel mercadoria; // caidecmergeral, caiarremergeral
    ArredondamentoNivel descontos;  // caidecdescgeral, caiarredescgeral
    ArredondamentoNivel iva;        // caidecivageral, caiarreivageral
    ArredondamentoNivel total;      // caidectotalgeral, caiarretotalgeral
};

struct DecimaisReflexao {
    int valores = 2;
    int iva = 2;
};

struct ParametrosGerais {
    // ParamGeral
    QString gCambioDefeito;       // as stored: neither trimmed nor changed in case
    QString gCambioEuro;
    bool gGridLine = false;
    qint16 gZerarClientes = 0;    // 1 pads typed codes with "0" to 10 characters
    qint16 gZerarFornece = 0;     // to 10
    qint16 gZerarProduto = 0;     // to 15
    int gCasasDecimais = 0;       // values
    int gCasasDecimaisQuant = 0;  // quantities
    int gCasasDecimaisPreco = 0;  // prices
    QString gAnoCalculo;          // four digits
    QString gAnoEmAberto;         // the open year (ParamGeral.Ano)
    QString gCliDiversos;
    qint16 gActualizaUPC = 0;
    bool gContinuaAdicionar = false;
    ArredondamentoCaixa gArredondamentoCaixa;
    // Captions of the product characteristics 1 to 7 (element 0 unused):
    // NomeEstacao, NomeSexo, NomeReferencia, NomeModelo, NomeCor, NomeTamanho, NomeComprimento.
    std::array<QString, 8> gNomesCaracteristicas;
    int gRegistosVisualizar = 0;  // rows the search grid shows; the grid takes 500 for 0
    QString nomeEmpresa;          // ParamGeral.NomeEmpresa

    // UtilConfGeral of the user
    QString gArmazem;
    QString gCaixa;

    // ConfigObras
    QString obrasPrecario;
    double obrasPercentagem = 0;
    qint16 obrasPrecoDescontoOrcamento = 0;
    qint16 obrasMostrarApenasEmpregadosActivos = 0;

    // Armazens of gArmazem
    QString armazemDescricao;

    // Set at every load.
    DecimaisReflexao gDecimaisReflexao;
    QString gOpcoesSinalRecap;
};

// The session's record (start values until the first load).
ParametrosGerais &parametrosGerais();

// Loads the record for a user from the company connection. A column that is
// missing or cannot be read keeps its value; a NULL reads as 0 or "". Returns
// false when ParamGeral has no row (or cannot be read); the user's rows are
// then not read either.
bool CarregaParametrosGerais(wd::ado::Connection &conn, const QString &utilizador);
// The session's: its connection and user.
bool CarregaParametrosGerais();
// The same into a record of the caller's.
bool CarregaParametrosGerais(wd::ado::Connection &conn, const QString &utilizador, ParametrosGerais &p);

} // namespace wd
