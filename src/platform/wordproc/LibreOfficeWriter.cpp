#include "platform/wordproc/LibreOfficeWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XPropertyReplace.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include <csignal>
#include <sys/types.h>

namespace css = com::sun::star;
using rtl::OUString;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace wordproc {

namespace {

OUString ou(const QString &s) {
  return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}

QString qs(const OUString &s) {
  return QString::fromUtf16(reinterpret_cast<const char16_t *>(s.getStr()), s.getLength());
}

OUString fileUrl(const QString &path) {
  return ou(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

// A cursor as the text range it spans.
Reference<css::text::XTextRange> rangeOf(const Reference<css::text::XTextCursor> &cursor) {
  return Reference<css::text::XTextRange>(cursor.get());
}

css::beans::PropertyValue prop(const char *name, const Any &value) {
  css::beans::PropertyValue p;
  p.Name = OUString::createFromAscii(name);
  p.Value = value;
  return p;
}

// The export filter that writes a file of the target's kind.
OUString filterFor(const QString &path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("docx")) return "MS Word 2007 XML";
  if (ext == QLatin1String("odt")) return "writer8";
  if (ext == QLatin1String("rtf")) return "Rich Text Format";
  return "MS Word 97";  // .doc, and .wps, which WPS reads as a Word file
}

QString regexEscaped(const QString &text) {
  static const QString special = QStringLiteral(".^$|?*+()[]{}\\");
  QString out;
  for (QChar c : text) {
    if (special.contains(c)) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

bool isCjk(QChar c) {
  const ushort u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) ||
         (u >= 0x3000 && u <= 0x303F);
}

void setWeight(const Reference<css::beans::XPropertySet> &props, float weight) {
  props->setPropertyValue("CharWeight", Any(weight));
  props->setPropertyValue("CharWeightAsian", Any(weight));
  props->setPropertyValue("CharWeightComplex", Any(weight));
}

// The weight a range shows for its first character's script.
bool rangeBold(const Reference<css::text::XTextRange> &range) {
  const QString text = qs(range->getString());
  if (text.isEmpty()) return false;
  Reference<css::beans::XPropertySet> props(range, UNO_QUERY_THROW);
  float weight = 0;
  props->getPropertyValue(isCjk(text.at(0)) ? OUString("CharWeightAsian") : OUString("CharWeight")) >>= weight;
  return weight >= css::awt::FontWeight::SEMIBOLD;
}

// Closes a document, ignoring an office that has gone away meanwhile.
void closeQuietly(const Reference<css::lang::XComponent> &doc) {
  if (!doc.is()) return;
  try {
    Reference<css::util::XCloseable> closeable(doc, UNO_QUERY);
    if (closeable.is())
      closeable->close(true);
    else
      doc->dispose();
  } catch (...) {
  }
}

const char *const kPackageHint = "请先安装LibreOffice Writer（软件包 libreoffice-writer）";

} // namespace

struct LibreOfficeWriter::Uno {
  qint64 pid = 0;
  Reference<css::uno::XComponentContext> context;
  Reference<css::frame::XDesktop2> desktop;
};

LibreOfficeWriter::LibreOfficeWriter(OfficeSettings settings)
    : m_settings(std::move(settings)), m_uno(std::make_unique<Uno>()) {}

LibreOfficeWriter::~LibreOfficeWriter() { shutdown(!m_settings.headless); }

bool LibreOfficeWriter::running() const {
  if (!m_uno->desktop.is() || !processAlive(m_uno->pid)) return false;
  try {
    // A cheap call that fails once the office has gone (closed by the user).
    m_uno->desktop->getCurrentComponent();
    return true;
  } catch (const css::uno::Exception &) {
    return false;
  }
}

void LibreOfficeWriter::start() {
  if (running()) return;
  m_uno->desktop.clear();
  m_uno->context.clear();

  const QString soffice = m_settings.programDir + QStringLiteral("/soffice");
  if (!QFileInfo::exists(soffice) || !QFileInfo::exists(m_settings.programDir + QStringLiteral("/libswlo.so")))
    throw Error(QStringLiteral("未找到LibreOffice Writer，%1！").arg(QString::fromUtf8(kPackageHint)));

  QString profile = m_settings.profileDir;
  if (profile.isEmpty()) profile = QDir::tempPath() + QStringLiteral("/tarvelon-office-profile");
  QDir().mkpath(profile);
  const QString pipe = QStringLiteral("tarvelon_") + QUuid::createUuid().toString(QUuid::Id128);
  QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                   QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe),
                   QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--norestore"),
                   QStringLiteral("--nolockcheck")};
  if (m_settings.headless) args << QStringLiteral("--headless") << QStringLiteral("--invisible");

  // Started on its own, so that documents shown to the user stay open after
  // the program ends.
  if (!QProcess::startDetached(soffice, args, QString(), &m_uno->pid))
    throw Error(QStringLiteral("无法启动LibreOffice Writer（%1），%2！")
                    .arg(soffice, QString::fromUtf8(kPackageHint)));

  try {
    // The local side of the bridge reads the office's own type libraries.
    rtl::Bootstrap::set("URE_BOOTSTRAP", fileUrl(m_settings.programDir + QStringLiteral("/fundamentalrc")));
    Reference<css::uno::XComponentContext> local = cppu::defaultBootstrap_InitialComponentContext(
        fileUrl(m_settings.programDir + QStringLiteral("/unorc")));
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    const OUString url = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      try {
        m_uno->context.set(resolver->resolve(url), UNO_QUERY_THROW);
        break;
      } catch (const css::connection::NoConnectException &) {
        if (!processAlive(m_uno->pid))
          throw Error(QStringLiteral("LibreOffice Writer 启动后立即退出（没有可用的图形显示，或安装不完整），%1！")
                          .arg(QString::fromUtf8(kPackageHint)));
        if (clock.elapsed() > m_settings.startTimeoutMs)
          throw Error(QStringLiteral("LibreOffice Writer 在%1秒内未能启动，%2！")
                          .arg(m_settings.startTimeoutMs / 1000)
                          .arg(QString::fromUtf8(kPackageHint)));
        QThread::msleep(100);
      }
    }
    m_uno->desktop = css::frame::Desktop::create(m_uno->context);
  } catch (const css::uno::Exception &e) {
    shutdown(false);
    throw Error(QStringLiteral("无法连接LibreOffice Writer：%1").arg(qs(e.Message)));
  } catch (const Error &) {
    shutdown(false);
    throw;
  }
}

void LibreOfficeWriter::shutdown(bool onlyIfIdle) {
  if (m_uno->desktop.is()) {
    try {
      if (onlyIfIdle) {
        Reference<css::container::XEnumeration> open =
            m_uno->desktop->getComponents()->createEnumeration();
        if (open->hasMoreElements()) {
          m_uno->desktop.clear();  // the user's documents keep their office
          m_uno->context.clear();
          m_uno->pid = 0;
          return;
        }
      }
      m_uno->desktop->terminate();
    } catch (...) {
    }
  }
  m_uno->desktop.clear();
  m_uno->context.clear();
  if (m_uno->pid > 0) {
    // terminate() lets the office end on its own; one that does not is ended.
    for (int i = 0; i < 50 && processAlive(m_uno->pid); ++i) QThread::msleep(100);
    if (processAlive(m_uno->pid)) ::kill(pid_t(m_uno->pid), SIGKILL);
  }
  m_uno->pid = 0;
}

namespace {

Reference<css::lang::XComponent> loadHidden(const Reference<css::frame::XDesktop2> &desktop,
                                            const QString &path, bool readOnly) {
  const css::beans::PropertyValue list[] = {
      prop("Hidden", Any(true)), prop("ReadOnly", Any(readOnly)),
      prop("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE))};
  const Sequence<css::beans::PropertyValue> args(list, 3);
  Reference<css::lang::XComponent> doc =
      desktop->loadComponentFromURL(fileUrl(path), "_blank", 0, args);
  if (!doc.is()) throw Error(QStringLiteral("无法打开文件%1").arg(QDir::toNativeSeparators(path)));
  Reference<css::text::XTextDocument> text(doc, UNO_QUERY);
  if (!text.is()) {
    closeQuietly(doc);
    throw Error(QStringLiteral("文件%1不是文字处理文档").arg(QDir::toNativeSeparators(path)));
  }
  return doc;
}

// Every tag replaced by its value in one pass over the document.
void replaceAll(const Reference<css::lang::XComponent> &doc, const QVector<Replacement> &pairs) {
  if (pairs.isEmpty()) return;
  QStringList alternatives;
  for (const Replacement &r : pairs)
    if (!r.tag.isEmpty()) alternatives << regexEscaped(r.tag);
  if (alternatives.isEmpty()) return;
  Reference<css::util::XSearchable> searchable(doc, UNO_QUERY_THROW);
  Reference<css::util::XSearchDescriptor> search = searchable->createSearchDescriptor();
  search->setSearchString(ou(alternatives.join(QLatin1Char('|'))));
  Reference<css::beans::XPropertySet> options(search, UNO_QUERY_THROW);
  options->setPropertyValue("SearchRegularExpression", Any(true));
  options->setPropertyValue("SearchCaseSensitive", Any(false));
  Reference<css::container::XIndexAccess> found = searchable->findAll(search);
  if (!found.is()) return;
  // From the last find back to the first, so earlier places keep their spot.
  for (sal_Int32 i = found->getCount() - 1; i >= 0; --i) {
    Reference<css::text::XTextRange> range(found->getByIndex(i), UNO_QUERY_THROW);
    const QString text = qs(range->getString());
    for (const Replacement &r : pairs) {
      if (text.compare(r.tag, Qt::CaseInsensitive) == 0) {
        range->setString(ou(r.value));
        break;
      }
    }
  }
}

// Marks in the body's text while it is inserted, from the private-use area
// of Unicode (no document has them): a paragraph break to come, and a
// character to be made bold.
const QChar kBreakMark(0xE001);
const QChar kBoldMark(0xE000);

// Replaces every match of a regular expression, with the replacement's
// characters set to the given weight when one is given.
void replaceMarked(const Reference<css::lang::XComponent> &doc, const QString &regex,
                   const QString &replacement, float weight = -1) {
  Reference<css::util::XReplaceable> replaceable(doc, UNO_QUERY_THROW);
  Reference<css::util::XReplaceDescriptor> d = replaceable->createReplaceDescriptor();
  d->setSearchString(ou(regex));
  d->setReplaceString(ou(replacement));
  Reference<css::beans::XPropertySet> options(d, UNO_QUERY_THROW);
  options->setPropertyValue("SearchRegularExpression", Any(true));
  if (weight >= 0) {
    const css::beans::PropertyValue list[] = {prop("CharWeight", Any(weight)),
                                              prop("CharWeightAsian", Any(weight)),
                                              prop("CharWeightComplex", Any(weight))};
    Reference<css::util::XPropertyReplace>(d, UNO_QUERY_THROW)
        ->setReplaceAttributes(Sequence<css::beans::PropertyValue>(list, 3));
  }
  replaceable->replaceAll(Reference<css::util::XSearchDescriptor>(d.get()));
}

// The paragraphs follow the template's last paragraph; an empty last
// paragraph takes the first of them. The whole body goes in as one text with
// marks, which two replacements then turn into paragraph breaks and bold
// first characters: a few calls to the office, however long the text.
void appendBody(const Reference<css::lang::XComponent> &doc, const QVector<Paragraph> &body) {
  if (body.isEmpty()) return;
  Reference<css::text::XTextDocument> textDoc(doc, UNO_QUERY_THROW);
  Reference<css::text::XText> text = textDoc->getText();
  Reference<css::text::XTextCursor> cursor = text->createTextCursor();
  cursor->gotoEnd(false);
  Reference<css::text::XParagraphCursor> lastPara(text->createTextCursorByRange(rangeOf(cursor)), UNO_QUERY_THROW);
  lastPara->gotoStartOfParagraph(true);
  if (!lastPara->getString().isEmpty())
    text->insertControlCharacter(rangeOf(cursor), css::text::ControlCharacter::PARAGRAPH_BREAK, false);

  QString all;
  for (const Paragraph &p : body) {
    if (&p != &body.first()) all += kBreakMark;
    QString line = p.text;
    line.remove(kBreakMark).remove(kBoldMark);
    if (p.boldFirst && !line.isEmpty()) line.prepend(kBoldMark);
    all += line;
  }
  Reference<css::text::XTextRange> start = cursor->getStart();
  text->insertString(rangeOf(cursor), ou(all), false);
  // Not bold, whatever the template's last paragraph had.
  Reference<css::text::XTextCursor> inserted = text->createTextCursorByRange(start);
  inserted->gotoEnd(true);
  setWeight(Reference<css::beans::XPropertySet>(inserted, UNO_QUERY_THROW), css::awt::FontWeight::NORMAL);

  replaceMarked(doc, QString(kBreakMark), QStringLiteral("\\n"));
  replaceMarked(doc, QString(kBoldMark) + QStringLiteral("(.)"), QStringLiteral("$1"), css::awt::FontWeight::BOLD);
}

void storeAs(const Reference<css::lang::XComponent> &doc, const QString &path) {
  Reference<css::frame::XStorable> storable(doc, UNO_QUERY_THROW);
  const css::beans::PropertyValue list[] = {prop("FilterName", Any(filterFor(path))),
                                             prop("Overwrite", Any(true))};
  const Sequence<css::beans::PropertyValue> args(list, 2);
  storable->storeAsURL(fileUrl(path), args);
}

void show(const Reference<css::lang::XComponent> &doc, const QString &caption) {
  Reference<css::frame::XModel> model(doc, UNO_QUERY_THROW);
  Reference<css::frame::XFrame> frame = model->getCurrentController()->getFrame();
  if (!caption.isEmpty()) {
    Reference<css::frame::XTitle> title(frame, UNO_QUERY);
    if (title.is()) title->setTitle(ou(caption));
  }
  Reference<css::awt::XWindow> window = frame->getContainerWindow();
  window->setVisible(true);
  Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
  if (top.is()) top->toFront();
}

} // namespace

void LibreOfficeWriter::produce(const DocumentJob &job) {
  if (!QFileInfo::exists(job.templatePath))
    throw Error(QStringLiteral("模板文件不存在：%1").arg(QDir::toNativeSeparators(job.templatePath)));
  start();

  // A file already under the target's name is kept aside until the new one
  // is complete, and put back when anything fails.
  const QString target = QFileInfo(job.targetPath).absoluteFilePath();
  const QString aside = target + QStringLiteral(".tarvelon-old");
  const bool hadTarget = QFileInfo::exists(target);
  if (hadTarget) {
    QFile::remove(aside);
    if (!QFile::rename(target, aside))
      throw Error(QStringLiteral("文件%1正被使用或不能改写").arg(QDir::toNativeSeparators(target)));
  }

  Reference<css::lang::XComponent> doc;
  QString step = QStringLiteral("打开模板");
  // Nothing of a failed document stays: no open copy, no file; an earlier
  // file comes back.
  auto fail = [&](const QString &reason) {
    closeQuietly(doc);
    QFile::remove(target);
    if (hadTarget) QFile::rename(aside, target);
    return Error(QStringLiteral("%1失败（%2）：%3").arg(step, QDir::toNativeSeparators(target), reason));
  };
  try {
    doc = loadHidden(m_uno->desktop, job.templatePath, false);
    step = QStringLiteral("保存文件");
    storeAs(doc, target);
    step = QStringLiteral("替换标记");
    replaceAll(doc, job.content.replacements);
    step = QStringLiteral("写入正文");
    appendBody(doc, job.content.body);
    step = QStringLiteral("保存文件");
    Reference<css::frame::XStorable>(doc, UNO_QUERY_THROW)->store();
    step = QStringLiteral("显示文档");
    if (m_settings.headless)
      closeQuietly(doc);
    else
      show(doc, job.caption);
  } catch (const std::exception &e) {
    throw fail(QString::fromUtf8(e.what()));
  } catch (const css::uno::Exception &e) {
    throw fail(qs(e.Message));
  }
  if (hadTarget) QFile::remove(aside);
}

QVector<ParagraphLook> LibreOfficeWriter::readParagraphs(const QString &path) {
  start();
  QVector<ParagraphLook> out;
  Reference<css::lang::XComponent> doc;
  try {
    doc = loadHidden(m_uno->desktop, path, true);
    Reference<css::text::XTextDocument> textDoc(doc, UNO_QUERY_THROW);
    Reference<css::text::XText> text = textDoc->getText();
    Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> paragraphs = access->createEnumeration();
    while (paragraphs->hasMoreElements()) {
      Reference<css::lang::XServiceInfo> info(paragraphs->nextElement(), UNO_QUERY);
      if (!info.is() || !info->supportsService("com.sun.star.text.Paragraph")) continue;
      Reference<css::text::XTextRange> para(info, UNO_QUERY_THROW);
      ParagraphLook look;
      look.text = qs(para->getString());
      Reference<css::text::XTextCursor> c = text->createTextCursorByRange(para->getStart());
      if (look.text.size() >= 1 && c->goRight(1, true)) look.firstBold = rangeBold(rangeOf(c));
      c->collapseToEnd();
      if (look.text.size() >= 2 && c->goRight(1, true)) look.secondBold = rangeBold(rangeOf(c));
      out << look;
    }
  } catch (const css::uno::Exception &e) {
    closeQuietly(doc);
    throw Error(QStringLiteral("读取文件%1失败：%2").arg(QDir::toNativeSeparators(path), qs(e.Message)));
  }
  closeQuietly(doc);
  return out;
}

} // namespace wordproc
