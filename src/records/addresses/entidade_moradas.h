#pragma once

#include <QString>

class QWidget;

namespace wd::records {

// What differs between the delivery addresses of customers and those of
// suppliers: one address implementation serves both, configured by this.
struct EntidadeMoradas {
    QString cliFor;            // "C" or "F"
    QString tabela;            // the entities: Clientes, Fornece
    QString tabelaMoradas;     // their addresses: ClientesMoradas, ForneceMoradas
    QString colunaEntidade;    // the entity's column there: Cliente, Fornece
    QString captionJanela;     // "Morada do Cliente"
    QString captionManutencao; // "Morada do Cliente (Manutenção)"
    QString captionListagens;  // "Controlo de Listagens (Clientes)"
    QString moradaFicha;       // the own record's entry: "Morada definida na Ficha do Cliente"
    QString entidadeEliminada; // "Cliente Eliminado por outro Utilizador"
    QString naoPodeAlterar;    // after "Morada Reservada": "Só pode Alterar na Ficha do Cliente"
    QString tabelaDocumentos;  // usage in documents: MovCliente, MovFornece
    QString usoDocumentos;     // its refusal
    QString usoRecibos;        // the refusal for a receipt line (LinRec with CliFor)
    QString tabelaListagens;   // usage in listings: ClientesMoradasListagens
    QString colunaListagens;   // its entity column: Cliente, Fornecedor
    QString semBloqueios;      // the hint of the window's own reads: " With (NoLock)" or ""
    bool letraPontoVenda;      // the tree's font follows the point-of-sale rule
    bool imagemAtrasNaJanela;  // the address window sends the background back when deactivated
    bool localizacaoGeografica; // the edit form keeps a geographic position ("L. Ge&o.")
    int alturaBotoesTwips;      // the address window's buttons
    int larguraManutencaoTwips; // the edit form

    // The windows of this kind of entity.
    QString (*carregarJanela)(const QString &strEntidade, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha);
    void (*carregarManutencao)(const QString &strEntidade, const QString &strCodigo, const QString &strTipoMorada_);
    void (*abrirListagens)(const QString &strEntidade); // Carregar, then the modal show
    // The search grid over the entity's addresses, for the listings window.
    void (*pesquisaLista)(const QString &strEntidade, QWidget *txt, QWidget *lbl);
};

const EntidadeMoradas &moradasClientes();
const EntidadeMoradas &moradasFornecedores();

// The executable name of the suite's point-of-sale program, whose address
// tree shows a larger font; this program never has it.
inline constexpr const char *ExecutavelPontoVenda = "WPontoVenda";

} // namespace wd::records
