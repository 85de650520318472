#pragma once

// The transport data proposed for a document that has none yet: dates and
// hours, plate, shipping mode and the two places, worked out from the user's
// settings, the document and the rows its places come from. A function of
// its inputs: the rows come through FontesProposta, the moment through the
// entry, so that it can be tried without a database or a clock.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace wd::fiscal {

// One place, by the suffixes of its DadosTransporte columns.
struct LugarTransporte {
    QString EntregaID;
    QString ArmazemDescricao;
    QString Localizacao;
    QString CodPostal;
    QString Rua;
    QString Policia;
    QString Morada;
    QString Localidade;
    QString Distrito;
    QString Pais;

    bool operator==(const LugarTransporte &) const = default;
};

// The user's transport settings (a row of UtilConfGeral); without a row
// nothing is proposed from them and nothing is locked.
struct DefinicoesTransporte {
    QString origemDatas;            // Carga_DH: "D" the document, "H" the workstation's clock
    qint16 minutosInicio = 0;       // Carga_DH_AddMinutos less 60 x Carga_DH_AddFuso
    qint16 horasFim = 0;            // Carga_DH_AddHora
    QString horaInicialFixa;        // Carga_DH_HoraInicial_Fixa
    QString horaFinalFixa;          // Carga_DH_HoraFinal_Fixa
    QString origemDescarga;         // Carga_LD: "M" the document or the works, "F" the partner
    bool bloqueiaDataHora = false;  // ParaCargas_DH 0 (or NULL)
    bool bloqueiaCarga = false;     // ParaCargas 0 (or NULL)
    bool bloqueiaDescarga = false;  // ParaDescargas 0 (or NULL)
};

// A row as texts by column name (a missing column reads as an empty text).
using LinhaFonte = QHash<QString, QString>;

// Where the proposal reads its rows. Each answer that finds nothing is
// std::nullopt or an empty text; a failing read counts as one that finds
// nothing.
class FontesProposta {
public:
    virtual ~FontesProposta() = default;
    // The document's header: Codigo, Armazem, Data ("yyyy-mm-dd"), DataSys
    // ("yyyy-mm-dd HH:mm:ss"), Morada, Local, CodPostal, Pais, Matricula.
    virtual std::optional<LinhaFonte> cabecalho() = 0;
    // The Carga_ columns of the warehouse with that code.
    virtual std::optional<LinhaFonte> armazem(const QString &codigo) = 0;
    // The first non-blank NumEncomenda of the document's lines.
    virtual QString encomendaDasLinhas() = 0;
    // The EDI order of that number and kind with a place of delivery.
    virtual std::optional<LinhaFonte> encomendaEDI(const QString &numero, const QString &cliFor) = 0;
    // The highest guide number of the works' movements of that sign.
    virtual QString guiaDaObra(const QString &numObra, int sinal) = 0;
    // The latest DadosTransporte row of that type and number, any year, any partner.
    virtual std::optional<LinhaFonte> transporteDaGuia(const QString &tipo, const QString &numero) = 0;
    // The maintenance program's way to the works' earlier row (only when this
    // program is that one): the latest row of the entity for the guide that
    // carried the works' latest movement.
    virtual std::optional<LinhaFonte> transporteDaObraManutencao(const QString &numObra, const QString &terceiro) = 0;
    // The partner's record: CodPost, Rua, Policia, Morada, Local, Distrito, Pais.
    virtual std::optional<LinhaFonte> entidade(const QString &tabela, const QString &codigo) = 0;
    // The pole: CodPostal, Morada, Localidade, Pais.
    virtual std::optional<LinhaFonte> polo(const QString &codigo) = 0;
    // The district of a postal code in TabPostal.
    virtual QString distritoPostal(const QString &codigo) = 0;
    // The shipping mode of the customer's latest document that has one.
    virtual QString ultimaExpedicao(const QString &cliente) = 0;
};

// What the proposal needs of the document and of the dialog's opening.
struct EntradaProposta {
    QString tipo;
    QString cliFor;             // "C" or "F"
    QString tabelaEntidade;     // Clientes or Fornece
    QString modulo;
    QString classe;             // TabTipoMov.TipoMovClassifica
    QString afectaStk;
    QString numObra;
    QString armazemDescarga;    // the caller's unloading warehouse
    QString poloOrigem;
    QString poloDestino;
    bool inverteForcado = false;
    DefinicoesTransporte definicoes;
    // The start shift as the load leaves it: only transport guides keep one.
    qint16 minutosInicio = 0;
    QDateTime agora;            // the workstation's clock
    bool programaManutencao = false; // this program is the maintenance program
};

struct PropostaTransporte {
    bool encontrado = false;    // the document's header was found
    QString terceiro;
    QString armazemCarga;
    QString armazemDescarga;
    QString dataInicio;         // "dd-mm-yyyy"
    QString horaInicio;         // "HH:mm"
    QString dataFim;
    QString horaFim;
    QString matricula;
    QString expedicao;
    LugarTransporte carga;
    LugarTransporte descarga;
    int saftAfecta = 0;         // 0 "Saída de Mercadoria", 1 "Entrada de Mercadoria"
};

// The new record as the dialog shows it before the user touches it: the
// countries start as "PT", as the dialog's boxes do.
PropostaTransporte propoeTransporte(const EntradaProposta &entrada, FontesProposta &fontes);

// Whether goods of this class, effect and caller's flag come from the partner.
bool sentidoInvertido(const QString &classe, const QString &afectaStk, bool inverteForcado);

// The start shift of a document of that class: only transport guides
// (classes beginning "G") keep the settings' one.
qint16 minutosInicioPara(const DefinicoesTransporte &definicoes, const QString &classe);

// The dates and hours alone (steps of the proposal that need no rows).
struct DatasTransporte {
    QString dataInicio, horaInicio, dataFim, horaFim;
};
DatasTransporte propoeDatas(const DefinicoesTransporte &definicoes, qint16 minutosInicio, const QString &dataDocumento,
                            const QString &dataSys, const QDateTime &agora);

// The exchange of the two places as InverteCargas does it (the delivery
// identifiers stay).
void trocaLugares(LugarTransporte &carga, LugarTransporte &descarga);

} // namespace wd::fiscal
