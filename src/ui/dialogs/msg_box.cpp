#include "ui/dialogs/msg_box.h"

#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace wd {

namespace msg_box_cpp {

// A layout caches its hint: a row whose button was hidden while the box was
// would otherwise still count it.
void invalidaDisposicao(QLayout &layout)
{
    layout.invalidate();
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout *inner = layout.itemAt(i)->layout())
            invalidaDisposicao(*inner);
}

} // namespace msg_box_cpp

frmMsgBox::frmMsgBox() : Form(QString::fromLatin1(FormName))
{
    setFixedDialogStyle();
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_message);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    const char *names[3] = {"cmdCancelar", "cmdBotao1", "cmdBotao2"};
    for (int number : {1, 2, 0}) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(names[number]));
        button->setAutoDefault(true);
        row->addWidget(button);
        m_buttons[number] = button;
        connect(button, &QPushButton::clicked, this, [this, number] {
            m_result = number;
            unload();
        });
    }
    m_buttons[0]->setText(QStringLiteral("&Cancelar"));
}

QString frmMsgBox::promptText() const
{
    return m_message->text();
}

frmMsgBox &frmMsgBox::keptBox()
{
    forms::PromptService &service = forms::PromptService::instance();
    if (auto *kept = dynamic_cast<frmMsgBox *>(service.keptWindow(QString::fromLatin1(FormName))))
        return *kept;
    return static_cast<frmMsgBox &>(service.keepWindow(std::make_unique<frmMsgBox>()));
}

int frmMsgBox::Mensagem_int(const QString &strMensagem, int intBotao_Default, const QString &strCaption_Botao1,
                            const QString &strCaption_Botao2, bool blnApareceBotCancelar,
                            const QString &strFormCaption)
{
    forms::SavedMousePointer arrow(forms::MousePointer::Default);
    std::unique_ptr<frmMsgBox> own;
    frmMsgBox *box = &keptBox();
    if (box->m_asking) {
        own = std::make_unique<frmMsgBox>();
        box = own.get();
    }
    QPointer<frmMsgBox> guard(box);
    box->m_asking = true;
    const auto done = qScopeGuard([&guard] {
        if (guard)
            guard->m_asking = false;
    });
    return box->ask(strMensagem, intBotao_Default, strCaption_Botao1, strCaption_Botao2, blnApareceBotCancelar,
                    strFormCaption);
}

int frmMsgBox::ask(const QString &strMensagem, int intBotao_Default, const QString &strCaption_Botao1,
                   const QString &strCaption_Botao2, bool blnApareceBotCancelar, const QString &strFormCaption)
{
    m_result = -1;
    setCaption(strFormCaption.trimmed().isEmpty() ? QStringLiteral("Confirmação") : strFormCaption);
    QString text = strMensagem;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    m_message->setText(text);
    m_buttons[1]->setText(strCaption_Botao1);
    m_buttons[2]->setText(strCaption_Botao2);
    m_buttons[0]->setVisible(blnApareceBotCancelar);
    setCancelButton(blnApareceBotCancelar ? m_buttons[0] : nullptr);
    const bool defaultShown = intBotao_Default >= 0 && intBotao_Default <= 2
        && (intBotao_Default != 0 || blnApareceBotCancelar);
    for (QPushButton *b : m_buttons) {
        b->setDefault(false);
        b->setFocusPolicy(defaultShown ? Qt::StrongFocus : Qt::NoFocus);
    }
    if (defaultShown) {
        m_buttons[intBotao_Default]->setDefault(true);
        m_buttons[intBotao_Default]->setFocus();
    } else {
        setFocus();
    }
    // The same question again (the one asked note after note) finds the
    // layout and size it left: laid out and sized once, not at each show.
    const Conteudo conteudo{text, strCaption_Botao1, strCaption_Botao2, blnApareceBotCancelar, intBotao_Default};
    if (conteudo != m_dispostoPara) {
        m_dispostoPara = conteudo;
        msg_box_cpp::invalidaDisposicao(*layout());
        // The box kept from an earlier question takes the size this one asks;
        // a new box is sized by its first show.
        if (minimumSize() == maximumSize()) {
            const QSize asked = sizeHint().expandedTo(minimumSizeHint());
            if (asked != size())
                setFixedSize(asked);
        }
    }
    showForm(forms::ShowMode::Modal);
    return m_result < 0 ? intBotao_Default : m_result;
}

} // namespace wd
