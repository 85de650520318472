#pragma once

// The settlement of a document under cash-basis VAT: the documents a
// settling document settles, split per VAT code into work rows of
// AtribuiIvaCaixa (Processado "N", per user) until the user confirms them
// ("S") or closes the settlement. The state and lists live here, apart from
// the window (frmAtribuiNovo), which only shows them: a silent settlement
// runs without it.

#include "loyalty/settlement/lista_campos.h"
#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace wd::loyalty {

class Atribuicao {
public:
    static constexpr const char16_t *Caption = u"Atribuições de Documentos";
    static constexpr const char16_t *CaptionDocumentos = u"Lista de Documentos Atribuidos";

    Atribuicao();

    // --- the opening (atribuicao_abertura.cpp) ---
    // Stores the arguments and reads what the gates need: false when the
    // settling type is of no customer or supplier module, or the party or the
    // type is not under cash-basis VAT (nothing to settle then).
    bool Prepara(bool blnShowFormBASE, const QString &strTerceiro_, const QString &strTipo_,
                 const QString &strNumero_, const QString &strAno_, const ado::Connection &ConnREAD_Ini,
                 const ado::Connection &ConnSAVE_Ini);
    // Deletes the user's unconfirmed rows of every settling document and
    // loads the list, in one transaction; a silent settlement whose
    // difference is none confirms in that same transaction. A failure is
    // rolled back and reported: false.
    bool CarregaAbertura();
    // Rebuilds the list of settled documents and their work rows (no
    // transaction of its own; errors go to the caller).
    void CarregarDocumentos();
    // The difference check, then the confirmation in one transaction: True
    // when confirmed. A difference the user does not accept, or a failure
    // (rolled back and reported), gives False and the rows stay unconfirmed.
    bool ConfirmaIvaCaixa_bln();
    // Whether the loading of the opening confirmed already (silently).
    bool confirmado() const { return m_confirmado; }
    // The unload: the user's unconfirmed rows of this settling document go
    // and the VAT-included tick is saved; errors are ignored.
    void Descarrega();

    // --- the VAT lists of the selected document (atribuicao_saldos.cpp) ---
    void CarregarDocumento();
    // The amount as a percentage of the document's open cash-basis base plus
    // VAT over its four slots; 0 when that is 0.
    Currency CarregaTaxasIvaDocumento(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                      Currency curValor);
    // The settlement's total over all its documents and the difference
    // labels, from what the lists hold now.
    void CarregarTotalAtribuicao();
    // One VAT row (code, rate, base, VAT) appended to a panel's list, formatted.
    void juntaIva(ListaCampos &lista, const QString &tabIva, Currency taxa, Currency incidencia, Currency montante);

    // --- the split of one settled document (atribuicao_divisao.cpp) ---
    void AdicionaDocumento(const QString &strTipo_Base, const QString &strNumero_Base, const QString &strAno_Base,
                           const QString &strTipo, const QString &strNumero, const QString &strAno,
                           Currency curTotalDoc, Currency &curValorAtribuir);
    void RemoveDocumento();

    // --- editing (atribuicao_edicao.cpp) ---
    // The row of lvwIvasPagar clicked (0: the selected one): the two boxes
    // take its cells; nothing when the list is empty.
    void ClicaIvaPagar(int linha = 0);
    // Leaving the incidence box: VAT-included division when ticked, the
    // amount recomputed. Leaving the amount box: rounded at the VAT level.
    void SaiIncidencia();
    void SaiMontante();
    // "&Actualizar Valores": checks, then the update in one transaction.
    // False when refused or failed (told to the user).
    bool ActualizarValores();
    // "&Recalcular Valores": the user's unconfirmed rows go and the list is
    // loaded again, in one transaction.
    bool RecalcularValores();

    // The state of the settlement.
    QString strTerceiroAtrib, strTipoAtrib, strNumeroAtrib, strAnoAtrib;
    ado::Connection connLeitura, connGravacao;
    QString strCliForAtrib, strTabelaAtrib;
    qint32 lngDecValor = 0, lngDecIva = 0;
    bool blnMostraForm = false;
    QString strIdentificaAtrib;
    qint32 lngNumLigacoes = 0;
    Currency curTotalAtribuido, curTotOutImpostos, curTotDescFinanceiro, curTotValorIRS;

    // The six lists and the texts of the labels and boxes the window shows.
    ListaCampos lvmDocumentos, lvmIvasLanc, lvmIvasPago, lvmIvasPendentes, lvmIvasPagar, lvmIvasTotal;
    QString lblCaptionDocumentos, lblDiferenca, lblTotalAPagar;
    QString txtIncidencia, txtMontante;
    bool chkIvaIncluido = false;

    // Lets window messages run where the settlement does (the window
    // installs it while shown; a silent settlement runs straight through).
    std::function<void()> deixaCorrer;

    // A document header's totals and slots; a settling and a settled document.
    struct Cabecalho;
    struct Par;

    // Columns of the lists.
    static QStringList camposDocumentos();
    static QStringList camposIvas();

private:
    // Runs a step in one transaction of the writing connection (joining one
    // the caller has open); a failure is rolled back and reported with the
    // window's caption and the action. False then.
    bool passo(const QString &strAccao, const std::function<void()> &corpo);
    // All the user's unconfirmed rows deleted, then the list loaded (in the
    // caller's transaction).
    void carregaDeNovo();
    void confirmaLinhas();
    void eliminaPorConfirmar();
    void corre() const
    {
        if (deixaCorrer)
            deixaCorrer();
    }
    Currency arredonda(Currency valor, int nivel);
    QString formata(Currency valor) const;
    QString formata(Currency valor, int casas) const;
    static Currency valorDe(const QString &texto);

    // The completion of a pair's rows: shares spread, rests placed. Given the
    // rows as this call wrote them (nothing else written since the pair's
    // delete), a completion that changes none of them reads nothing back.
    struct LinhaEscrita;
    void Completa(const Par &par, Currency resto, bool colocaResto, Currency descontoPP,
                  const QList<LinhaEscrita> *escritas = nullptr);
    std::optional<Cabecalho> leCabecalho(const QString &tipo, const QString &numero, const QString &ano);
    // The split of one settled document, step by step (atribuicao_divisao.cpp).
    struct Divisao;
    Currency outrosImpostosBase(const Par &par);

    // A column of a row of tabela by its code, as LeCampoTabela reads it on
    // the read connection; within the load's read scope, once until tabela is written.
    QString campoGuardado(const QString &tabela, const QString &coluna, const QString &codigo);

    // From the deletion of all the user's unconfirmed rows to the end of the
    // load that follows it, nothing else let run: the pairs the load wrote
    // rows of. A pair not among them has no row for its delete to find.
    std::optional<QSet<QString>> m_paresEscritos;
    // A pair's keys as any collation may find them equal (ASCII lower case,
    // no trailing blanks); nothing for a null key or one beyond ASCII.
    static std::optional<QString> chaveComparada(const Par &par);
    // Counts the pair as one whose rows may be written from here on (before
    // any is): whether some may be there already, for its delete to find.
    bool registaPar(const Par &par);

    bool m_confirmado = false;
    // While the list loads: the header of the document being split, as listed
    // (its columns, then its VAT slots), with the keys it was read by.
    struct CabecalhoLido {
        QStringList chave;
        QList<Variant> linha;
    };
    CabecalhoLido m_cabecalhoLido;
};

} // namespace wd::loyalty
