#pragma once

// The layout printer: prints one document through a layout kept in the
// company database (a PDocumentos row and its PCampos fields) on a print
// device, and delivers it to the preview, the printer, a PDF file, mail or
// the exchange. Its members are split by theme, a file each: the run
// (print_run.cpp), the queries, the field drawing, the sections, the page
// break, the running totals, the page numbers, the text wrapping and the tax
// summary.

#include "platform/db/ado/recordset.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/layouts/campo_layout.h"
#include "printing/layouts/campo_linha.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace wd::printing {
class cPrinter;
}

namespace wd::printing::layouts {

// How a section takes a data field's value (the long-text rules differ).
enum class OrigemSeccao { Cabecalho, Linhas, Rodape };

// What a data field prints: nothing, one line, or a long text in its box.
struct TextoCampo {
    enum class Forma { Nada, Linha, Longo };
    Forma forma = Forma::Nada;
    QString texto;
};

// Where one field of a section is drawn: texts and pictures at y, a barcode
// with its top at yBarras, a page-number place recorded at yPaginas.
struct LugarCampo {
    double y = 0;
    double yBarras = 0;
    double yPaginas = 0;
};

class PrintDoc_2004 final : public printing::PrintDoc_2004 {
public:
    PrintDoc_2004();
    ~PrintDoc_2004() override;
    using printing::PrintDoc_2004::Imprime;
    void Imprime(PedidoPrintDoc &pedido) override;

    // --- what the run's tests and the sections' tests reach ---
    // The two queries of the layout for the current run state.
    QString Monta_SQL_Cabecalho();
    QString Monta_SQL_LinhasB();
    // Sets the run state the query builders read (the run does it in its steps 8 and 9).
    void preparaCondicao(const QString &Config, QString &sWhere, const QString &strMainTable);
    const QString &condicao() const { return m_condicao; }
    const QString &parteOrdem() const { return m_ordem; }
    // The text of one data field from a section record.
    TextoCampo Formata_Valor_Campo(const CampoLayout &campo, const ado::Recordset &registo, QString &Cambio,
                                   OrigemSeccao origem);
    // The running totals of the current run.
    const std::vector<CampoLinha> &acumulados() const { return Acumulados; }

private:
    // --- the run's steps (print_run.cpp) ---
    void limpaRun(bool emAberto);
    void leAnulado(const PedidoPrintDoc &pedido);
    void leTiposCursor();
    bool contadorOuHistorico(PedidoPrintDoc &pedido, const QString &consulta);
    void abreDocumento(ado::Recordset &rs, const QString &consulta);
    bool preparaImpressora(cPrinter &p, const PedidoPrintDoc &pedido, QString &consultaLinhasB);

    // --- the field drawing (imprime_campo.cpp) ---
    void Imprime_Campo(cPrinter &p, CampoLayout &campo, const ado::Recordset &registo, QString &Cambio,
                       const LugarCampo &lugar, OrigemSeccao origem);
    // The set-up every enabled field gets: transparent fill, font, colour.
    static void preparaCampo(cPrinter &p, const CampoLayout &campo);
    static void imprimeLinhaTexto(cPrinter &p, const CampoLayout &campo, const QString &texto, double y);
    static void imprimeTextoLongo(cPrinter &p, const CampoLayout &campo, const QString &texto, double y);
    void desenha(cPrinter &p, const CampoLayout &campo);
    void desenhaBarras(cPrinter &p, const CampoLayout &campo, const ado::Recordset &registo, double y);
    void desenhaImagem(cPrinter &p, const CampoLayout &campo, double y);
    QString textoEspecial(const CampoLayout &campo, double yPaginas);
    // enabled and obsc of a field: 1 true, 0 and NULL false; any other value
    // shows the message once per field and run.
    bool activo(const CampoLayout &campo);
    bool observacoes(const CampoLayout &campo);
    bool umOuZero(const Variant &valor, qint32 idCampo, QSet<qint32> &avisados);
    std::vector<CampoLayout> camposDaSeccao(const QString &resto);

    // --- the sections (seccao_cabecalho.cpp, seccao_linhas.cpp, seccao_rodape.cpp) ---
    void Imprime_Cabecalho(cPrinter &p, QString &Cambio);
    qint32 Imprime_LinhasA(cPrinter &p, QString &Cambio);
    void Imprime_LinhasB(cPrinter &p, QString &Cambio);
    qint32 Imprime_Linhas(cPrinter &p, QString &Cambio, qint16 seccao);
    // One field of a section's line at the running position; a running total
    // links the totals and lowers the area's end by one step, once.
    void imprimeCampoDaLinha(cPrinter &p, CampoLayout campo, ado::Recordset &registos, QString &Cambio,
                             qint16 posicao, qint16 salto, bool &totaisLigados, qint16 &fim, bool &fimBaixado);
    void Imprime_Rodape(cPrinter &p, QString &Cambio, qint32 deslocamento);

    // --- page numbers (paginas.cpp) ---
    void Guarda_Posicao_Paginas(qint16 x, qint16 y, float comprimento, qint16 align, const QString &fname,
                                qint16 fsize, bool fbold, bool fitalic, bool funderline, qint32 fcolor);

    // --- running totals (acumulados.cpp) ---
    void Converte_Totais_Cambio(qint16 PosDoc, const QString &Coluna, qint16 x, qint16 comprimento, qint16 align,
                                const QString &fname, qint16 fsize, bool fbold, bool fitalic, bool funderline,
                                qint32 fcolor, const QString &sepmil, const QString &sepdec, qint16 decimais,
                                qint16 convcamb, const QString &Cambio, Currency valor);
    bool Imprime_Acumulados(cPrinter &p, qint16 y, qint16 seccao, const QString &legenda);

    // --- the page break (quebra_pagina.cpp) ---
    double Quebra_Pagina_Transporte(cPrinter &p, qint16 seccao, qint16 inicio, double pretendida, qint16 fim,
                                    QString &Cambio, qint16 salto, bool &quebrou, bool &transportou);

    // --- text wrapping (divide_texto.cpp) ---
    double Divide_Texto_Largura(cPrinter &p, qint16 seccao, std::vector<CampoLinha> &lista, qint16 inicio,
                                qint16 posicao, qint16 &fim, qint16 salto, QString &Cambio, bool &impressas,
                                bool totaisLigados);

    // --- the tax summary (resumo_impostos.cpp) ---
    void Gera_Resumo_Impostos(const QString &Config, const QString &strTipo, const QString &strNumero,
                              const QString &strAno);

    // --- state, as the run keeps it ---
    std::vector<CampoLinha> Acumulados;
    ado::Recordset m_rsDocumento;
    ado::Recordset m_rsLinhasB;
    ado::Recordset m_rsDocumento2;
    QString m_ordem;
    QString m_layout;
    QString m_colunasCondicao;
    QString m_colunasCondicaoB;
    QString m_condicao;
    qint16 m_tipoCursor = 0;
    qint16 m_tipoLock = 0;
    bool m_emAberto = false;
    bool m_anulado = false;
    MarcasPaginas m_paginas;
    // Made once per run: pictures by field, barcodes by field and code, and
    // the fields whose bad flags were told.
    QHash<qint32, QImage> m_imagens;
    QHash<QString, QImage> m_barras;
    QSet<qint32> m_avisoEnabled;
    QSet<qint32> m_avisoObsc;
    QSet<QString> m_ficheirosEmFalta;
};

// The amount of a numeric text in words in the print currency, converted
// from the default currency first when convcamb asks for it.
QString porExtenso(const QString &texto, qint16 convcamb, QString &Cambio);

// Gives the print jobs this layout printer; start-up calls it once.
void instalaPrintDoc2004();

// Called between the tax summary's reads and its write (tests put another
// print's summary in that window); none by default.
void definePausaResumoImpostos(std::function<void()> pausa);

} // namespace wd::printing::layouts
