#pragma once

#include "lookups/por_referencia.h"
#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace wd::ui { class Valor; }

namespace wd::lookups {

// A connection parameter that may be Nothing.
using LigacaoOpcional = std::optional<ado::Connection>;

// Where IVA delivers a code's rate: the amount control (kind "VALOR"), a
// currency variable ("CURRENCY"), a label ("LABEL"), or any other control,
// which receives nothing.
class AlvoTaxa {
public:
    AlvoTaxa(ui::Valor &valor) : m_valor(&valor) {}
    AlvoTaxa(Currency &moeda) : m_moeda(&moeda) {}
    AlvoTaxa(QLabel &etiqueta) : m_etiqueta(&etiqueta) {}
    AlvoTaxa(QWidget &outro) : m_outro(&outro) {}

    QString tipo() const;
    // A rate from the grid (its text, Empty after a cancel) or from a row.
    void daGrelha(const Variant &elemento);
    void daLinha(const Variant &taxa);
    // An empty or unknown code: the amount 0, the label "0.00".
    void repoe();

private:
    ui::Valor *m_valor = nullptr;
    Currency *m_moeda = nullptr;
    QLabel *m_etiqueta = nullptr;
    QWidget *m_outro = nullptr;
};

// The lookup family: one member per code table of the suite, each turning a
// code typed in an entry form's box into the stored code with its
// description in the label beside it, or letting the user pick a row in the
// search grid. An entry form calls a member from its "..." button
// (Mostra_Browse true) and when its box loses the focus (false), with fresh
// variables for Mostra_Browse and strSQL_Adicional; both come back changed as
// the lookup's steps say (lookup_engine.h). Left out, Mostra_Browse is true
// and the texts empty. strSQL_Adicional, strInnerJoin and strDistinct are
// program text (" and TabPolos.Tipo='Cliente' "): a caller that puts a user's
// value in one quotes it with sqlQuote. Members return nothing; what they
// give is in the caller's controls and variables. Members are defined by
// theme, a file each (pesquisa_<theme>.cpp).
class PesquisaTabelas {
public:
    using MostraBrowse = PorReferencia<bool>;
    using SqlAdicional = PorReferencia<QString>;
    using Ligacao = PorReferencia<LigacaoOpcional>;

    // The search grid's result of the last browse of any member (elements
    // 1 to 10; 0 unused).
    QList<Variant> arrRetornoPesquisa = QList<Variant>(11);

    // --- print layouts and currencies (pesquisa_documentos_cambios.cpp) ---
    void Documentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // An empty box takes the euro's code (gCambioEuro) first.
    void Cambios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- products (pesquisa_produtos.cpp) ---
    // A typed code goes through the company's zero filling and the product
    // code resolution (bar codes); "|" opens the equivalents window. After a
    // browse the equivalents are offered; a typed product with equivalents
    // of Interactividade 0 says so.
    void Produtos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                  int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {});
    // The equivalents window for the product in the box, when it has any.
    void Produtos_Equivalentes(QWidget *TXTProduto_Codigo);
    // Products that have links (Composicao); join and distinct are not used.
    void ProdutosLigacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                          int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {});

    // --- VAT codes (pesquisa_iva.cpp) ---
    void IVA(QWidget *TXTtext, QWidget *lblLabel, AlvoTaxa varTaxa, MostraBrowse Mostra_Browse = true,
             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // The rate of the code as given (not trimmed nor padded); 0 for none.
    Currency IVAtaxa_cur(const QString &strCodigoIVA);

    // --- labels and shipping modes (pesquisa_etiquetas_expedicoes.cpp) ---
    void Etiquetas_Assinaturas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Etiquetas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void EtiquetasV2(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- situations (pesquisa_situacoes.cpp) ---
    // With blnMultiSeleccao the grid returns "A;B;" and the box may hold such a list.
    void Situacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                   bool blnMultiSeleccao = false);
    void PRV_SituacoesDocumentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- shipping modes (pesquisa_etiquetas_expedicoes.cpp) ---
    void Expedicao_Selkit(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Expedicoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- customers and suppliers (pesquisa_clientes_fornecedores.cpp) ---
    // A Nothing Connectta comes back holding gConnEmpresa; the grid and the
    // check run on it. The user's situation filter narrows the grid only.
    void Clientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                  int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {},
                  Ligacao Connectta = LigacaoOpcional());
    // lblVornak: the association member number.
    void ClientesVornak(QWidget *TXTtext, QWidget *lblLabel, QWidget *lblVornak, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                        int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {},
                        Ligacao Connectta = LigacaoOpcional());
    void Fornecedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                      int intFontBrowse = 8, Ligacao Connectta = LigacaoOpcional());

    // --- delivery addresses (pesquisa_moradas.cpp) ---
    // Tree mode: the entity's address window picks, strSQL_Adicional is
    // replaced; a blank entity changes nothing.
    void ClientesMoradas(const QString &strCliente, QWidget *TXTtext, QWidget *lblLabel,
                         MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                         const QString &strDefault_Label = {});
    // List mode: the grid over the entity's addresses; an empty entry is "000".
    void ClientesMoradas_LISTA(const QString &strCliente, QWidget *TXTtext, QWidget *lblLabel,
                               MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                               const QString &strDefault_Label = {});
    void FornecedoresMoradas(const QString &strFornecedor, QWidget *TXTtext, QWidget *lblLabel,
                             MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                             const QString &strDefault_Label = {});
    void FornecedoresMoradas_LISTA(const QString &strFornecedor, QWidget *TXTtext, QWidget *lblLabel,
                                   MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                                   const QString &strDefault_Label = {});

    // --- movement types (pesquisa_tipos_movimento.cpp) ---
    // txtNumero_ (may be null) is emptied on every path; with
    // blnIgnoraSaldosIniciais the opening-balance types of ParamGeral are
    // excluded; the user's situation filter applies on every call.
    void TipoMov(QWidget *TXTtext, QWidget *lblLabel, QWidget *txtNumero_, MostraBrowse Mostra_Browse = true,
                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                 bool blnIgnoraSaldosIniciais = false, const QString &strInnerJoin = {},
                 Ligacao Connectta = LigacaoOpcional());
    void Tipo_Borvan(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- payment forms and banks (pesquisa_bancos.cpp) ---
    void PagaComo(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Bancos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // Its failures reach the caller (RtError).
    void TiposContasBancarias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // A bank account, of the bank in strBancoFILTRO when it is not blank;
    // after a browse strBancoFILTRO holds the chosen account's bank. No label.
    void Contas_Banc(PorReferencia<QString> strBancoFILTRO, QWidget *TXTtext, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString());

    // --- salespeople, pumps and collectors (pesquisa_vendedores.cpp) ---
    void Vendedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                    bool blnMultiSeleccao = false);
    void Bombas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Cobrador(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- postal codes, countries, EDI delivery places (pesquisa_postais.cpp) ---
    void TabPostal(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TabPais(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void EDI_LocalEntrega(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- groups, families, subfamilies (pesquisa_grupos_familias.cpp) ---
    void GrupoProdutos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void GrupoClientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void GrupoFornecedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void FamiliaProdutos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void FamiliaClientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void FamiliaFornecedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void SubFamiliaProdutos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void SubFamiliaClientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void SubFamiliaFornecedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- orders and units (pesquisa_encomendas_unidades.cpp) ---
    // strCliFor "C" (customers' orders) or "F" (suppliers'), in any case.
    void Encomendas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                    const QString &strCliFor = {});
    void Unidades(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void OutUnidades(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                     int intFontBrowse = 8);

    // --- users (pesquisa_utilizadores.cpp) ---
    // A Nothing Connectta comes back holding gConnEmpresa; grid and check run
    // on it. A null TXTtext, or a box or label text beginning with "\\" or
    // "/", browses; without a box the key comes from the label, which takes
    // the chosen Login (a text box may stand for it: the login window passes
    // its login box). Until a login is verified (or a session has a user) it
    // does nothing at all.
    void Utilizadores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                      Ligacao Connectta = LigacaoOpcional());
    // The login chosen among the server's (Sp_HelpLogins on "Master", a
    // connection of its own); "" when none was chosen or the server failed.
    QString Utilizadores_SQL(const QString &strServer);

    // --- the service tables (pesquisa_servico.cpp) ---
    // Codes padded with "0" to the column's width; the only narrowing is the
    // caller's condition (" and Tipo='Pólo' ", a quoted Cliente, ...).
    void Tecnicos_Domvar(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Polos_Domvar(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Contratos_Domvar(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Ocorrencia_Domvar(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Intervencao_Domvar(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- small shared code tables (pesquisa_tabelas_partilhadas.cpp) ---
    // lblLabel may be null: the label's steps are skipped.
    void Rotas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void MotivosIseIva(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Transportadores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ClassificaProdutos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Caixas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Impressoras_Taloes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Display(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Delegados(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ClassificaFornecedores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Embalagens(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                    int intFontBrowse = 8);
    void Roturas_STK(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Motivos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void DescontosTabelados(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // Any table of Codigo and Descricao; intZerosZerar <= 0 adds no zeros.
    void TabelaGeral(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                     int intZerosZerar = 0, const QString &strTabelaBase = {});

    // --- points cards (pesquisa_pontos.cpp) ---
    void TiposCartoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // The card number as typed; the label shows the card type's description.
    void PontosClientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- late-payment processes (pesquisa_processos_mora.cpp) ---
    // EdatDAATAA (an EDatas, may be null) gets the process's date.
    void ProcessosMora(QWidget *TXTtext, QWidget *lblLabel, QWidget *EdatDAATAA, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- warehouses, locations, lots (pesquisa_armazens_lotes.cpp) ---
    // A Nothing Connectta comes back holding gConnEmpresa.
    void Armazens(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                  int intFontBrowse = 8, Ligacao Connectta = LigacaoOpcional());
    void Localizacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                      int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {});
    // A strProduto not blank keeps the lots of that product, in both modes.
    void LotesTabela(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                     const QString &strInnerJoin = {}, const QString &strDistinct = {},
                     const QString &strProduto = {});

    // --- browses that fill a box (pesquisa_observacoes_mails.cpp) ---
    // The chosen observation text into the box; blnBrowse is not read.
    void Observacoes_str(QWidget *ObservaText, bool blnBrowse = true);
    // The chosen address of a customer or supplier into the box.
    void Mails(QWidget *TXTtext, SqlAdicional strSQL_Adicional = QString());
    // The grid with the caller's arguments; a leading "\" or "/" is taken
    // off the key (kept to 1000 characters), in the caller's variable.
    void Diversos(PorReferencia<QString> strChavePesquisa, const QString &strCampoPesquisa,
                  const QString &strLVWCampos, const QString &strTabelaBase_, const QString &strSelect_,
                  const QString &strWhereBase_, const QString &strOrder_, const QList<QStringList> &strCampos_,
                  QList<Variant> &varRetorno, const ado::Connection *ConnLigacao_ = nullptr,
                  const QString &strFormCaption = {});

    // --- the accounting program's databases (pesquisa_contabilidade.cpp) ---
    // Each call opens a connection of its own (Ravo.Abre_Connexao_Contabilidade,
    // the SNC or the older settings), no messages; when it does not open box
    // and label are emptied and the call ends. Journals and situations are in
    // the configuration database.
    void Contas_Contabilidade(bool blnSoContasMov, QWidget *TXTtext, QWidget *lblLabel,
                              MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                              const QString &strDefault_Label = {}, bool blnSNC = false);
    void Diarios_Contabilidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                               bool blnSNC = false);
    void Codigos_IVA_Contabilidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                                   bool blnSNC = false);
    void CentrosCusto_Contabilidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                                    bool blnSNC = false);
    void Situacoes_Contabilidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                                 bool blnSNC = false);

    // --- the maintenance program's company database (pesquisa_wkelvor.cpp) ---
    // Each call opens a connection of its own through Ravo.Abre_Connexao_WKelvor
    // (its messages shown), goes on whether it opened or not, and closes it.
    void Clientes_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Produtos_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Tecnicos_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Depart_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void GrupoProdutos_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void FamiliaProdutos_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void SubFamiliaProdutos_WKelvor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- movement types with their effects (pesquisa_tipos_movimento_b.cpp) ---
    // The code upper-cased, the user's right on the type checked
    // (Ravo.TipoMov_Utilizador_bln); a valid type fills the ten controls (the
    // next number is UltNumero + 1 in eight digits), any failure empties
    // them all. A browse fills the box, the label and the number only. The
    // controls after Mostra_Browse may be null. No default label.
    QString TiposMovB_str(QWidget *TipoText, QWidget *TipoLabel, SqlAdicional strSQL_Adicional,
                          MostraBrowse Mostra_Browse, QWidget *txtUltimoNumero = nullptr,
                          QWidget *lblAfectCli = nullptr, QWidget *lblAfectFor = nullptr,
                          QWidget *lblAfectPro = nullptr, QWidget *lblAfectBan = nullptr,
                          QWidget *lblAfectCai = nullptr, QWidget *lblAfectIVA = nullptr,
                          QWidget *lblAfectGuia = nullptr);

    // --- subscriptions and advertising (pesquisa_assinaturas.cpp) ---
    void ResponsaveisSELKIT(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CoresSELKIT(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ModulosSELKIT(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ColunasSELKIT(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void PaginasSELKIT(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void EdicoesSELKIT(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // The product codes are taken as typed.
    void ProdutosPublicidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // strInnerJoin (program text) follows the table in both queries.
    void ProdutosAssinaturas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                             const QString &strInnerJoin = {});
    void ContratosPublicidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ContratosAssinaturas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TiposContratos_Assinaturas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TiposContratos_Publicidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TiposReclamacoes_Assinaturas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- works (pesquisa_obras.cpp); intLvwTamanhoFonte is read by no step ---
    void ResponsaveisObras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TiposObras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // A budget's number and year: the year box stands for the label, is
    // matched when it is not blank, and a number alone takes its latest year.
    // No default label.
    void Orcamentos_Obras(QWidget *txtNumeroDoc, QWidget *txtAnoDoc, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString());
    // The code as typed; txtAno gets the machine's year.
    void Maquinas_Obras(QWidget *TXTtext, QWidget *lblLabel, QWidget *txtAno, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {}, int intLvwTamanhoFonte = 8);
    // The grid lists the customer's name under "Cliente" and searches it.
    void Obras_Contratos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {}, int intLvwTamanhoFonte = 8);
    // The grid lists active employees only when ConfigObras asks for it; a
    // typed inactive employee is accepted after a warning.
    void Empregados_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {}, int intLvwTamanhoFonte = 8);
    void Equipamentos_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {}, int intLvwTamanhoFonte = 8);
    void Autos_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // TXTtext may be any widget (its text read and written where it has one).
    void Seccoes_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {}, int intLvwTamanhoFonte = 8);
    void Fases_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TrabalhosRealizar_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TiposMaquinas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- freight forwarding and shipping agency (pesquisa_transitarios.cpp) ---
    void Expedidores_Transitarios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Navios_Transitarios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Navios_AgenciaMaritima(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // TabItem by Codigo, or CliItem by Item when the caller's condition
    // (trimmed) is not empty, chosen once at the start of the call.
    void Items_Norma_Transit(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Procedencias_Transitarios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Transitarios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // lblLabel may be any widget (written where it has a text) or null.
    void Items_Borvan(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void TransitTabRotas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- hotel (pesquisa_hotel.cpp) ---
    void Hotel_Departamentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_SubDepartamentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_ServicosProdutos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_Quartos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_EstadoCivil(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_TiposID(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_Idiomas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_Nacionalidades(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_Hospedes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_NaturezaReservas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_TiposReservas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_SituacaoReservas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Hotel_Precos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- the products' variant attributes (pesquisa_referencias.cpp); codes as typed ---
    void Estacao_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Sexo_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Referencia_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Modelo_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Cor_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Tamanho_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Comprimento_Referencias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- contracts (pesquisa_contratos.cpp) ---
    // A process with its revision (txtRevisao) and subject (varAssunto, which
    // stands for the label).
    void PRV_MovContratos(QWidget *txtProcesso, QWidget *txtRevisao, Variant &varAssunto,
                          MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                          const QString &strDefault_Label = {});
    void PRV_Clausulas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // TXTtext may be any widget; the description is a value.
    void PRV_ModelosPRINT(QWidget *TXTtext, Variant &lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- CRM (pesquisa_crm.cpp); left out, Mostra_Browse is false ---
    void CRMAssuntos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMNiveisImportancia(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMSituacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMNiveisUrgencia(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMLocalizacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMZonas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMOportunidadeNegocio(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMTabGrandesAgrup(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMTabMediosAgrup(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMTabPequenosAgrup(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMCargos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMTabRelaEntEmp(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMTabClassifica(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMTabAccoesComerciais(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMConfDocs(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMEntidade(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                     SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CRMProcessosCtrlFinanceiro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = false,
                                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- budgets (pesquisa_orcamentos.cpp) ---
    void ORC_ProdutosSimples(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ORC_ProdutosCompostos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ORC_ProdutosConjunto(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // TXTtextSERIE takes the chosen budget's series after a browse only; it is
    // never trimmed, read or cleared otherwise (a cancelled browse empties it).
    void ORC_Orcamentos(QWidget *TXTtext, QWidget *lblLabel, QWidget *TXTtextSERIE, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void ORC_Autos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- medical (pesquisa_medicos.cpp) ---
    void Medicos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Medicos_Especialidades(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Medicos_Servicos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Medicos_UnidadesSaude(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- invoice calculation (pesquisa_calculo_factura.cpp) ---
    void CalculoFactura(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CalculoFacturaProdutos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // Both prefixes search Processo; the label joins Tipo, Numero and Data.
    void CalculoFactura_Descontos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- tenders (pesquisa_concursos.cpp) ---
    void CON_TabLinhasDocumentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                 SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabSituacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabModelosPrint(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabFases(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabConcorrencia(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabClassificaProcessos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabOportunidades(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_Processos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void CON_TabAgrupamentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- bonus, restaurant, credit items, pharmacies (pesquisa_bonus_farmacias.cpp) ---
    // curBonus stands for the label: 0 (an Integer) once the search field is
    // settled, the chosen row's amount after a browse (read with the
    // program's separators, as the grid shows it), the Bonus column after a
    // check, the empty text for an empty or unknown number, then
    // strDefault_Label when both end empty.
    void MovBonus(QWidget *txtNumero, Variant &curBonus, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Produtos_FacturaREST(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // lblLabel may be any control with a text (a label or a text box).
    void Itens_WPelnor(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Farmacias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- meter reading and laundry (pesquisa_leituras.cpp) ---
    void Tarifarios_Leituras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                             SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // strDistinct enters the grid only; the join both queries.
    void Agrupamentos_Leituras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                               SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                               const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void Cartoes_LAVA(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- production (pesquisa_producao.cpp) ---
    // The label shows the batch's finished product; a batch whose product is
    // missing is neither listed nor valid.
    void Lotes_Producao(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    // A typed code goes through the product rules (zero filling, conversion).
    void Nomenclatura_Prod(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void NomenclaturaInstantanea_Prod(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Prod_Processos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                        int intLvwTamanhoFonte = 8);
    // Only the equipment open to the session's user (Utilizadores empty, or
    // holding "<user>;" in its first 1000 characters), in grid and check.
    void Prod_Equipamentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                           int intLvwTamanhoFonte = 8);

    // --- PRF (pesquisa_prf.cpp) ---
    void PRF_Parcelas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                      int intFontBrowse = 8);
    void PRF_Etiquetas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void PRF_Categorias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void PRF_CaLibres(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- veterinary (pesquisa_veterinaria.cpp) ---
    // The box is read as typed (not trimmed, not padded). A Nothing Connectta
    // comes back holding gConnEmpresa; grid and check run on it, a given one
    // is used as it is.
    void Animal_Vet(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                    int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {},
                    Ligacao Connectta = LigacaoOpcional());
    void Semen_Vet(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                   int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {},
                   Ligacao Connectta = LigacaoOpcional());
    void Inseminador_Vet(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                         int intFontBrowse = 8, const QString &strInnerJoin = {}, const QString &strDistinct = {},
                         Ligacao Connectta = LigacaoOpcional());

    // --- KRV agriculture (pesquisa_krv.cpp) ---
    // Departments and programmes are in the company's accounting database
    // (its SNC settings): each call opens a connection of its own, no
    // messages; when it does not open box and label end empty.
    void KRV_FamiliasMeios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                           const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Departamentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                           const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Programas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                       const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Meios(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                   const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Zonas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                   SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                   const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Freguesias(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                        SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                        const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Concelhos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                       const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_TiposColheitas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                            const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_TiposSementeiras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                              SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                              const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Encarregados(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                          SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                          const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Terras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                    const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_TiposContratos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                            const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void KRV_Contratos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                       SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                       const QString &strInnerJoin = {}, const QString &strDistinct = {});

    // --- Jy production (pesquisa_jy.cpp) ---
    void Jy_Agrupamentos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                         const QString &strInnerJoin = {}, const QString &strDistinct = {});
    // Only the nomenclature's BASE rows; strDistinct is not read.
    void Jy_Bases(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                  SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                  const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void Jy_Seccoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                    SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                    const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void Jy_ItensDespesa(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                         SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                         const QString &strInnerJoin = {}, const QString &strDistinct = {});
    void Jy_Classificacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                           SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {},
                           const QString &strInnerJoin = {}, const QString &strDistinct = {});
    // Products with a nomenclature of Tipo "PA": "|" opens the equivalents
    // window, a typed code goes through the product rules. txtBase takes the
    // nomenclature's base (emptied when the code is unknown, kept for an
    // empty one); blnMostraBase lists and offers the base columns in the grid.
    void Jy_ProdutosAcabados(QWidget *txtCodigo, QWidget *lblDescricao, QWidget *txtBase,
                             MostraBrowse Mostra_Browse = true, SqlAdicional strSQL_Adicional = QString(),
                             const QString &strDefault_Label = {}, bool blnMostraBase = false);
    // Products used as a raw material in some production.
    void Jy_ProdutosMPrimas(QWidget *txtCodigo, QWidget *lblDescricao, MostraBrowse Mostra_Browse = true,
                            SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});
    void Jy_Processos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse = true,
                      SqlAdicional strSQL_Adicional = QString(), const QString &strDefault_Label = {});

    // --- the user's situation filter (situacoes_pesquisa.cpp) ---
    // " and (<table>.Situacao='A' or <table>.Situacao='B') " for the
    // situation keys of the user's "SituacoesPesquisa" rows, in the server's
    // order; empty for none, or on any failure. Each key is quoted.
    QString SQL_SituacoesPesquisa(const QString &strMainTable);
};

// The one instance, created on first use and kept until the program ends.
PesquisaTabelas &gPesquisaTabelas();

} // namespace wd::lookups
