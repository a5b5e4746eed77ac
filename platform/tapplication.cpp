#include "platform/tapplication.h"

#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <algorithm>

#include "platform/bundled.h"

TApplication* Application = nullptr;

namespace {

// Qt builds an edit's context menu itself, when the ContextMenu event reaches the widget; a
// filter on the whole application sees that event first, whichever widget it is for.
class ContextMenuWatch : public QObject {
  public:
    explicit ContextMenuWatch(TApplication& application) : application_(application) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            application_.UseQtTexts();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    TApplication& application_;
};

// Qt's ICO reader notes the bit depth each image had in the file; 32 when it does not say.
int IcoDepth(const QImage& image) {
    const QString depth = image.text(QStringLiteral("_q_icoOrigDepth"));
    return depth.isEmpty() ? 32 : depth.toInt();
}

// The same icon as QIcon(path) gives for an ICO file: one pixmap per size in the file, the
// deepest where a size comes twice. QIcon(path) would first look the suffix-less resource name
// up in the MIME database and load every image plugin to recognise the data; the format is
// known here, so only the ICO plugin is loaded. Anything that is not an ICO goes to QIcon.
QIcon LoadIcon(const QString& path) {
    QImageReader reader(path, "ico");
    reader.setAutoDetectImageFormat(false);
    QList<QImage> images;
    for (bool more = reader.canRead(); more; more = reader.jumpToNextImage()) {
        QImage image = reader.read();
        if (image.isNull()) {
            continue;
        }
        auto same = std::find_if(images.begin(), images.end(), [&image](const QImage& other) {
            return other.size() == image.size();
        });
        if (same == images.end()) {
            images.append(std::move(image));
        } else if (IcoDepth(image) > IcoDepth(*same)) {
            *same = std::move(image);
        }
    }
    if (images.isEmpty()) {
        return QIcon(path);
    }
    QIcon icon;
    for (QImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : qt_(argc, argv) {
    Application = this;
    RegisterBundledFonts();
}

TApplication::~TApplication() {
    // The windows go before the Qt application they live in.
    forms_.clear();
    contextMenuWatch_.reset();
    mainForm_ = nullptr;
    Application = nullptr;
}

QString TApplication::TitleFromExeName(const QString& path) {
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

void TApplication::Initialize() {
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty()) {
        path = QCoreApplication::arguments().constFirst();
    }
    // Kept here rather than as Qt's display name, which X11 would append to every window title.
    title_ = TitleFromExeName(path);

    if (!qtTextsTried_ && contextMenuWatch_ == nullptr) {
        contextMenuWatch_ = std::make_unique<ContextMenuWatch>(*this);
        qt_.installEventFilter(contextMenuWatch_.get());
    }

    if (QFile::exists(QString::fromLatin1(kIconResource))) {
        icon_ = LoadIcon(QString::fromLatin1(kIconResource));
        QApplication::setWindowIcon(icon_);
    }
}

void TApplication::UseQtTexts() {
    if (qtTextsTried_) {
        return;
    }
    qtTextsTried_ = true;
    if (contextMenuWatch_ != nullptr) {
        qt_.removeEventFilter(contextMenuWatch_.get());
    }
    if (qtTexts_.load(QString::fromLatin1(kQtTranslation), QtTranslationsFolder())) {
        QCoreApplication::installTranslator(&qtTexts_);
    }
}

void TApplication::Adopt(std::unique_ptr<QWidget> form) {
    if (mainForm_ == nullptr) {
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (mainForm_ != nullptr) {
        mainForm_->show();
        // Without a window manager nothing would give the window the focus, and its first
        // control would not get it.
        mainForm_->activateWindow();
    }
    return QApplication::exec();
}

void TApplication::Terminate() {
    QCoreApplication::quit();
}
