/*
 * Draws one layout field on the print device. Imprime_Campo drops fields that are not enabled,
 * sets fill, font and colour, then picks the drawing by the field's type: text, barcode, shape,
 * picture or special text. Calls on the printer go through passaErro, so a failing one does not
 * stop the rest of the field. Barcodes and pictures are built on first use and kept in m_barras
 * and m_imagens for later rows; building one borrows a control from the resource form, or makes a
 * local one when the form gives none.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/barcode/barras.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/date.h"
#include "printing/device/c_printer.h"
#include "printing/layouts/erros_passados.h"
#include "printing/layouts/formulario_recursos.h"
#include "ui/controls/control_clock.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QTime>

#include <cmath>
#include <memory>

namespace wd::printing::layouts {

namespace imprime_campo_cpp {

constexpr qint32 kBranco = 16777215;

// The resource form is unloaded when the field is done, however it ends.
struct DescarregaRecursos {
    // The call goes through passaErro because an exception leaving a destructor would end the
    // program.
    ~DescarregaRecursos()
    {
        if (const auto &unload = formularioRecursos().unload)
            passaErro(unload);
    }
};

} // namespace imprime_campo_cpp

// Only 1 gives true. NULL, empty and 0 are quietly false; a 2 or a text that is no number is false
// too, but gives the message. The two callers pass separate sets, so a bad enabled flag does not
// silence a bad obsc flag on the same field.
bool PrintDoc_2004::umOuZero(const Variant &valor, qint32 idCampo, QSet<qint32> &avisados)
{
    if (valor.isNull() || valor.isEmpty())
        return false;
    double numero = 0;
    // A failed conversion becomes -1, which is neither 1 nor 0, so it falls through to the message
    // below.
    if (!passaErro([&] { numero = valor.toDouble(); }))
        numero = -1;
    if (numero == 1.0)
        return true;
    if (numero == 0.0)
        return false;
    // A layout fault is told once per field and run, not at every row.
    if (!avisados.contains(idCampo)) {
        avisados.insert(idCampo);
        gEDiv().IntToBool(2);
    }
    return false;
}

bool PrintDoc_2004::activo(const CampoLayout &campo) { return umOuZero(campo.enabled, campo.id, m_avisoEnabled); }

bool PrintDoc_2004::observacoes(const CampoLayout &campo) { return umOuZero(campo.obsc, campo.id, m_avisoObsc); }

// Each setting has its own passaErro, so a font that fails does not cost the field its colour. The
// text methods pass no font or colour themselves and rely on this having run first.
void PrintDoc_2004::preparaCampo(cPrinter &p, const CampoLayout &campo)
{
    passaErro([&] { p.PFill(1, 0, imprime_campo_cpp::kBranco, 0, 0.1); });
    passaErro([&] { p.PFont(campo.fname, campo.fsize, campo.fbold, campo.fitalic, campo.funderline); });
    passaErro([&] { p.PColor(campo.fcolor); });
}

void PrintDoc_2004::imprimeLinhaTexto(cPrinter &p, const CampoLayout &campo, const QString &texto, double y)
{
    passaErro([&] {
        switch (campo.align) {
        case 0:
            p.L(Variant(texto), y, campo.x, double(campo.comprimento), std::nullopt, false, true);
            break;
        case 1:
            p.r(Variant(texto), y, campo.x, double(campo.comprimento), std::nullopt, false);
            break;
        case 2:
            // Here x is the right end of the span: x 100 with comprimento 40 passes 60 and 100.
            // The other two alignments pass x and the width as they are.
            p.c(Variant(texto), y, double(campo.x) - double(campo.comprimento), double(campo.x), std::nullopt, false);
            break;
        default:
            break;
        }
    });
}

void PrintDoc_2004::imprimeTextoLongo(cPrinter &p, const CampoLayout &campo, const QString &texto, double y)
{
    // Justified from the box's top, 4 mm a line, the first line not indented.
    passaErro([&] {
        // The box height comes from the number of lines: nlobs 5 gives 20 mm.
        p.m(Variant(texto), y - 4, campo.x, double(campo.nlobs) * 4.0, double(campo.comprimento), 9, false,
            std::nullopt, true, false);
    });
}

void PrintDoc_2004::desenha(cPrinter &p, const CampoLayout &campo)
{
    const QString cor = campo.ColorDesenho.trimmed();
    bool numero = false;
    const qint32 corValor = qint32(cor.toLongLong(&numero));
    // The whole text must be a number, so an empty or malformed colour leaves the transparent fill
    // set by preparaCampo. White is skipped in the same way, so a white shape does not cover what
    // lies under it.
    if (numero && cor != QStringLiteral("16777215"))
        passaErro([&] { p.PFill(0, 0, corValor, 0, 0.1); });
    passaErro([&] {
        switch (campo.drawtype) {
        case 1:
            p.pBox(campo.y1, campo.x1, campo.x2, campo.y2, campo.width, 0.0, 0.0);
            break;
        case 2:
            p.pLine(campo.y1, campo.x1, campo.y2, campo.x2, campo.width);
            break;
        case 0:
            p.pCircle(campo.y1, campo.x1, campo.raio, campo.width);
            break;
        default:
            break;
        }
    });
    // Puts the transparent fill back, even after a failed drawing, so that this colour does not
    // carry over to what is drawn next.
    passaErro([&] { p.PFill(1, 0, imprime_campo_cpp::kBranco, 0, 0.1); });
}

void PrintDoc_2004::desenhaBarras(cPrinter &p, const CampoLayout &campo, const ado::Recordset &registo, double y)
{
    const std::optional<Variant> valor = valorColuna(registo, campo.colunaValor());
    // The first three characters of the value are not part of the code: "ABC12345" gives "12345".
    // A missing column or a value of three characters or fewer ends with nothing drawn.
    const QString codigo = valor ? valor->toStringOrEmpty().mid(3, 100).trimmed() : QString();
    if (codigo.isEmpty())
        return;
    // The picture call numbers its alignments differently from the layout: 1 and 2 change places.
    // Any other align stays at -1, and the barcode is then not drawn.
    qint32 alinhamento = -1;
    if (campo.align == 0)
        alinhamento = 0;
    else if (campo.align == 1)
        alinhamento = 2;
    else if (campo.align == 2)
        alinhamento = 1;
    // One picture per field and code in a run.
    const QString chave = campo.idTexto.trimmed() + u'\n' + codigo;
    auto feito = m_barras.constFind(chave);
    if (feito == m_barras.cend()) {
        // Declared before the local control, so it is destroyed last: the form is unloaded after
        // the picture has been stored and the local control is gone.
        const imprime_campo_cpp::DescarregaRecursos descarrega;
        std::unique_ptr<barcode::Barras> proprio;
        barcode::Barras *barras = nullptr;
        if (const auto &doFormulario = formularioRecursos().Barras)
            barras = doFormulario();
        if (!barras) {
            proprio = std::make_unique<barcode::Barras>();
            barras = proprio.get();
        }
        barras->FontName = campo.fname;
        barras->ShowText = false;
        barras->FontSize = campo.fsize;
        barras->Caption = codigo;
        // The height is half the width rounded down, plus 2: comprimento 41 gives a height of 22
        // and a symbol width of 46.
        barras->BarHeight = float(std::floor(campo.comprimento / 2.0f)) + 2.0f;
        barras->SymbolWidth = campo.comprimento + 5.0f;
        barras->Refresh();
        // A null picture is stored as well, so a code that cannot be drawn is not built again on
        // each row.
        feito = m_barras.insert(chave, barras->Picture());
    }
    if (alinhamento < 0 || feito->isNull())
        return;
    passaErro([&] {
        qint16 indice = p.PNewImg(*feito);
        p.PDrawImg(indice, y, campo.x, std::nullopt, std::nullopt, alinhamento);
    });
}

void PrintDoc_2004::desenhaImagem(cPrinter &p, const CampoLayout &campo, double y)
{
    // The key is the field alone, so a field shows the same picture on every row of the run. The
    // order of sources is the database first, then the file named in command; a null result is
    // stored too and not looked for again.
    auto feita = m_imagens.constFind(campo.id);
    if (feita == m_imagens.cend()) {
        QImage imagem;
        {
            const imprime_campo_cpp::DescarregaRecursos descarrega;
            std::unique_ptr<QLabel> propria;
            QLabel *suporte = nullptr;
            if (const auto &doFormulario = formularioRecursos().imgImagem)
                passaErro([&] { suporte = doFormulario(); });
            if (!suporte) {
                propria = std::make_unique<QLabel>();
                suporte = propria.get();
            }
            // The form's label is shared between fields. Without this, a read that fails or finds
            // nothing would leave an earlier picture to be taken as this field's.
            suporte->clear();
            passaErro([&] {
                gEDiv().GetImagemFromTable(*suporte, gConnEmpresa(), QStringLiteral("PCampos"),
                                           QStringLiteral("Imagem"), QStringLiteral(" ID=") + campo.idTexto.trimmed());
            });
            if (!suporte->pixmap().isNull())
                imagem = suporte->pixmap().toImage();
            suporte->clear();
        }
        if (imagem.isNull()) {
            const QString caminho = campo.command.trimmed();
            if (!caminho.isEmpty()) {
                QString local = caminho;
                local.replace(u'\\', u'/');
                imagem.load(local);
                // Said once per run on the debug output: a layout made on
                // Windows names paths that do not exist here.
                if (imagem.isNull() && !m_ficheirosEmFalta.contains(caminho)) {
                    m_ficheirosEmFalta.insert(caminho);
                    qWarning("Documento de impressão %s: a imagem %s não foi encontrada", qUtf8Printable(m_layout),
                             qUtf8Printable(caminho));
                }
            }
        }
        feita = m_imagens.insert(campo.id, imagem);
    }
    if (feita->isNull())
        return;
    passaErro([&] {
        qint16 indice = p.PNewImg(*feita);
        // The picture is scaled only when both sides are given; with either one at zero it is
        // drawn without a size.
        if (campo.comprimento > 0 && campo.Altura > 0)
            p.PDrawImg(indice, y, campo.x, double(campo.comprimento), double(campo.Altura), 11);
        else
            p.PDrawImg(indice, y, campo.x, std::nullopt, std::nullopt, 0);
    });
}

QString PrintDoc_2004::textoEspecial(const CampoLayout &campo, double yPaginas)
{
    switch (campo.special) {
    case 0:
        return Variant(Date::fromDate(ui::controlsToday())).toString();
    case 1:
        // Day zero of the OLE date scale carries the time alone, with no calendar date.
        return Variant(Date::fromDate(QDate(1899, 12, 30), QTime::currentTime())).toString();
    case 2:
        // Only records the place, rounded to a whole unit (12.6 becomes 13), for the page count
        // that is not known yet. The empty text returned makes the caller print nothing visible
        // here.
        Guarda_Posicao_Paginas(campo.x, qint16(std::lround(yPaginas)), campo.comprimento, campo.align, campo.fname,
                               campo.fsize, campo.fbold, campo.fitalic, campo.funderline, campo.fcolor);
        return {};
    default:
        return {};
    }
}

void PrintDoc_2004::Imprime_Campo(cPrinter &p, CampoLayout &campo, const ado::Recordset &registo, QString &Cambio,
                                  const LugarCampo &lugar, OrigemSeccao origem)
{
    if (!activo(campo))
        return;
    preparaCampo(p, campo);
    switch (campo.tipo) {
    case Etiqueta:
        imprimeLinhaTexto(p, campo, campo.fieldid, lugar.y);
        break;
    case Dados:
        if (campo.codigoBarras()) {
            desenhaBarras(p, campo, registo, lugar.yBarras);
        } else {
            // A result of Forma::Nada matches neither branch below, so the field prints nothing.
            const TextoCampo t = Formata_Valor_Campo(campo, registo, Cambio, origem);
            if (t.forma == TextoCampo::Forma::Linha)
                imprimeLinhaTexto(p, campo, t.texto, lugar.y);
            else if (t.forma == TextoCampo::Forma::Longo)
                imprimeTextoLongo(p, campo, t.texto, lugar.y);
        }
        break;
    case Desenho:
        desenha(p, campo);
        break;
    case Imagem:
        desenhaImagem(p, campo, lugar.y);
        break;
    case Especial:
        imprimeLinhaTexto(p, campo, textoEspecial(campo, lugar.yPaginas), lugar.y);
        break;
    default:
        break;
    }
}

} // namespace wd::printing::layouts
