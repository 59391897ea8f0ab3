// LibreOffice Writer driven through its C++ UNO interface: the plugin the
// program loads at its first document.
#include "platform/wordproc/LibreOfficeWriter.h"

#include "platform/core/BoundedCall.h"
#include "platform/core/OfficePipes.h"
#include "platform/core/StartedPrograms.h"
#include "platform/wordproc/libreoffice/OfficeProcesses.h"
#include "platform/wordproc/libreoffice/OfficeText.h"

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
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XPropertyReplace.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include <functional>
#include <memory>
#include <unistd.h>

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

QString absolute(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

OUString fileUrl(const QString &path) {
  return ou(QUrl::fromLocalFile(absolute(path)).toString(QUrl::FullyEncoded));
}

QString native(const QString &path) { return QDir::toNativeSeparators(absolute(path)); }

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

bool isCjk(QChar c) {
  const ushort u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) ||
         (u >= 0x3000 && u <= 0x303F);
}

const OUString kWeights[] = {"CharWeight", "CharWeightAsian", "CharWeightComplex"};

void setWeight(const Reference<css::beans::XPropertySet> &props, float weight) {
  for (const OUString &name : kWeights) props->setPropertyValue(name, Any(weight));
}

bool anyBold(const Reference<css::beans::XPropertySet> &props) {
  for (const OUString &name : kWeights) {
    float weight = 0;
    if ((props->getPropertyValue(name) >>= weight) && weight >= css::awt::FontWeight::SEMIBOLD) return true;
  }
  return false;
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

// Whether the office shows a document to the user. Its Start Center, left
// when the user closed the last document, is no document: it holds nothing
// to lose.
bool showsDocument(const Reference<css::frame::XDesktop2> &desktop) {
  Reference<css::container::XEnumeration> open = desktop->getComponents()->createEnumeration();
  while (open->hasMoreElements()) {
    Reference<css::frame::XModel> model(open->nextElement(), UNO_QUERY);
    if (model.is()) return true;
  }
  return false;
}

} // namespace

class UnoWriter final : public LibreOfficeWriter {
public:
  explicit UnoWriter(OfficeSettings settings) : m_settings(std::move(settings)) {}
  ~UnoWriter() override { shutdown(!m_settings.headless); }

  void produce(const DocumentJob &job) override;
  OpenCopy openCopy(const QString &path) override;
  QString profileDir() const override;
  void start() override;
  bool running() override;
  void shutdown(bool onlyIfIdle) override;
  QVector<ParagraphLook> readParagraphs(const QString &path) override;

private:
  // The office's answer, waited for with the limit. The work runs on a
  // thread that is let go when the office cannot be ended: it holds copies
  // of what it uses (the desktop, paths, texts), never the caller's objects
  // or this writer.
  void bounded(std::function<void()> work);
  template <class T, class Work> T ask(Work work) {
    auto answer = std::make_shared<T>();
    bounded([answer, work] { *answer = work(); });
    return *answer;
  }
  void officeEnded();
  Reference<css::uno::XComponentContext> local();
  bool attach();
  bool launcherEnded();
  void endProcesses(bool hard);
  void forget();
  // Notes the files of the work that begins.
  void work(const QStringList &files);
  void removeOurLocks();

  OfficeSettings m_settings;
  // The launcher this run started, if any: only its exit code is of use, to
  // say why an office did not start. The office is found by its profile.
  std::unique_ptr<QProcess> m_process;
  Reference<css::uno::XComponentContext> m_local;
  Reference<css::uno::XComponentContext> m_context;
  Reference<css::frame::XDesktop2> m_desktop;
  // The file being made or read, named when the office does not answer.
  QString m_subject;
  // Every file the office was given in this run: it may still show any of
  // them, and holds a lock beside each it shows.
  QStringList m_givenFiles;
};

// The office ended under a call (killed, crashed): the file is not at fault.
class OfficeEnded : public Error {
public:
  using Error::Error;
};

// Names the file of the calls made while it lives.
class Subject {
public:
  Subject(QString &subject, const QString &file) : m_subject(subject) { m_subject = file; }
  ~Subject() { m_subject.clear(); }

private:
  QString &m_subject;
};

QString UnoWriter::profileDir() const {
  return m_settings.profileDir.isEmpty() ? QDir::tempPath() + QStringLiteral("/tarvelon-office-profile")
                                         : m_settings.profileDir;
}

// The office's answer to every call is waited for on a thread of its own,
// while the caller's windows keep painting (no user input is taken). An
// office that does not answer within the limit (stopped, hung in a dialog
// nobody sees) is ended, which makes the waiting call return, and the user
// is told which file was being made. An office that ends under a call is
// reported as such. Other exceptions of the work reach the caller as they
// were thrown.
void UnoWriter::bounded(std::function<void()> work) {
  const QString profile = profileDir();
  bool answered = false;
  try {
    // Its pipe closes with the office, and the bridge fails the waiting call.
    answered = bounded::CallWithin(m_settings.answerTimeoutMs, std::move(work),
                          [profile] { EndProcessesOfProfile(profile, true); });
  } catch (const css::lang::DisposedException &) {
    officeEnded();
  } catch (const css::uno::RuntimeException &) {
    if (!ProcessesOfProfile(profile).isEmpty()) throw;
    officeEnded();
  }
  if (answered) return;
  // Its locks go with it: they would bar the next try.
  endProcesses(true);
  const QString seconds = QString::number(qMax(1, m_settings.answerTimeoutMs / 1000));
  if (m_subject.isEmpty())
    throw Error(QStringLiteral("LibreOffice在%1秒内没有响应，已将其结束！").arg(seconds));
  throw Error(QStringLiteral("处理文件%1时LibreOffice在%2秒内没有响应，已将其结束！").arg(native(m_subject), seconds));
}

// What an office that went away leaves goes too: any process of it still
// there, and its locks beside the files of the current work.
void UnoWriter::officeEnded() {
  forget();
  EndProcessesOfProfile(profileDir(), true);
  removeOurLocks();
  if (m_subject.isEmpty()) throw OfficeEnded(QStringLiteral("LibreOffice意外结束！"));
  throw OfficeEnded(QStringLiteral("处理文件%1时LibreOffice意外结束！").arg(native(m_subject)));
}

// The program's own side of the bridge, which reads the office's type
// libraries; made once.
Reference<css::uno::XComponentContext> UnoWriter::local() {
  if (!m_local.is()) {
    rtl::Bootstrap::set("URE_BOOTSTRAP", fileUrl(m_settings.programDir + QStringLiteral("/fundamentalrc")));
    m_local = cppu::defaultBootstrap_InitialComponentContext(fileUrl(m_settings.programDir + QStringLiteral("/unorc")));
  }
  return m_local;
}

// Connects to the office of the profile when one accepts on its pipe: the
// one this run started, or one an earlier run of the program left running
// with the documents it shows.
bool UnoWriter::attach() {
  forget();
  const OUString url = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(PipeNameFor(profileDir())));
  Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local());
  try {
    using Bridge = std::pair<Reference<css::uno::XComponentContext>, Reference<css::frame::XDesktop2>>;
    const Bridge bridge = ask<Bridge>([resolver, url] {
      Reference<css::uno::XComponentContext> context(resolver->resolve(url), UNO_QUERY_THROW);
      return Bridge(context, css::frame::Desktop::create(context));
    });
    m_context = bridge.first;
    m_desktop = bridge.second;
    return true;
  } catch (const OfficeEnded &) {
    // It went away while being reached.
    forget();
    return false;
  } catch (const css::uno::Exception &) {
    // Nothing accepts there (NoConnectException), or it went away meanwhile.
    forget();
    return false;
  }
}

bool UnoWriter::launcherEnded() {
  return !m_process || m_process->state() == QProcess::NotRunning || m_process->waitForFinished(0);
}

bool UnoWriter::running() {
  if (!m_desktop.is()) return false;
  const bool alive = ask<bool>([desktop = m_desktop] {
    try {
      // A cheap call that fails once the office has gone (closed by the user).
      desktop->getCurrentComponent();
      return true;
    } catch (const css::uno::Exception &) {
      return false;
    }
  });
  if (!alive) forget();
  return alive;
}

void UnoWriter::forget() {
  m_desktop.clear();
  m_context.clear();
}

void UnoWriter::work(const QStringList &files) {
  for (const QString &file : files)
    if (!m_givenFiles.contains(file)) m_givenFiles << file;
}

// An office that ended without closing its documents (killed, or ended for
// not answering) leaves its locks beside every document it showed, those of
// earlier work too; nothing is removed while a process of it runs.
void UnoWriter::removeOurLocks() {
  if (!ProcessesOfProfile(profileDir()).isEmpty()) return;
  RemoveLocksOfProfile(m_givenFiles, profileDir());
}

// Ends every process of the office: the launcher alone would leave the
// office itself (and any error window it shows) behind.
void UnoWriter::endProcesses(bool hard) {
  forget();
  EndProcessesOfProfile(profileDir(), hard);
  removeOurLocks();
  if (m_process) m_process->waitForFinished(1000);
  m_process.reset();
}

void UnoWriter::start() {
  if (running()) return;

  const QString soffice = m_settings.programDir + QStringLiteral("/soffice");
  if (!QFileInfo::exists(soffice) || !QFileInfo::exists(m_settings.programDir + QStringLiteral("/libswlo.so")))
    throw Error(QStringLiteral("未找到LibreOffice Writer（%1），%2！")
                    .arg(QDir::toNativeSeparators(m_settings.programDir), InstallOfficeHint()));

  const QString profile = profileDir();
  if (!QDir().mkpath(profile) || !QFileInfo(profile).isWritable())
    throw Error(QStringLiteral("LibreOffice的用户配置文件夹%1无法创建或写入！").arg(native(profile)));
  try {
    if (attach()) return;
  } catch (const css::uno::Exception &e) {
    throw Error(QStringLiteral("无法连接LibreOffice Writer！%1").arg(OfficeText(qs(e.Message))));
  }
  // An office of the profile that runs without accepting on the pipe is
  // handed the launcher's arguments and accepts there from then on; the
  // launcher then ends at once, and the office is waited for all the same.
  const QString pipe = PipeNameFor(profile);
  QStringList args{ProfileArgument(profile),
                   QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe),
                   QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--norestore"),
                   QStringLiteral("--nolockcheck")};
  if (m_settings.headless) args << QStringLiteral("--headless") << QStringLiteral("--invisible");

  // What an earlier office of the profile could not clear goes before the
  // next one starts; the new one keeps its temporary files where the next
  // end finds them.
  ClearLeftoversOfProfile(profile);
  // One that ended since the last work (killed, crashed) left its locks.
  removeOurLocks();
  const QString temp = OfficeTempDirFor(profile);
  // Its file names are UTF-8, as the program's are, in any locale of the user.
  QProcessEnvironment environment = WithUtf8CharacterType(QProcessEnvironment::systemEnvironment());
  if (QDir().mkpath(temp)) environment.insert(QStringLiteral("TMPDIR"), temp);

  m_process = std::make_unique<QProcess>();
  m_process->setProgram(soffice);
  m_process->setArguments(args);
  m_process->setProcessEnvironment(environment);
  // Nothing of ours stays open in it: an office that outlives the program
  // would hold the program's output open for whoever waits for its end.
  m_process->setStandardInputFile(QProcess::nullDevice());
  m_process->setStandardOutputFile(QProcess::nullDevice());
  m_process->setStandardErrorFile(QProcess::nullDevice());
  // A session of its own: the office outlives the program when it shows
  // documents, and no signal meant for the program reaches it.
  KeepDescriptorsFrom(*m_process, true);
  m_process->start();
  if (!m_process->waitForStarted(10000)) {
    const QString why = m_process->errorString();
    m_process.reset();
    throw Error(QStringLiteral("无法启动LibreOffice Writer（%1），%2！%3")
                    .arg(QDir::toNativeSeparators(soffice), InstallOfficeHint(), why));
  }

  // Whether the office got as far as laying out its profile.
  auto profileUnusable = [&profile] { return !QFileInfo(profile + QStringLiteral("/user")).isDir(); };
  try {
    QElapsedTimer clock;
    clock.start();
    while (!attach()) {
      if (launcherEnded() && ProcessesOfProfile(profile).isEmpty()) {
        const int code = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
        if (profileUnusable())
          throw Error(QStringLiteral("LibreOffice已启动，但无法使用其用户配置文件夹%1（退出码%2）！")
                          .arg(native(profile))
                          .arg(code));
        throw Error(QStringLiteral("LibreOffice启动后即退出，退出码%1（可能没有可用的图形显示）！").arg(code));
      }
      if (clock.elapsed() > m_settings.startTimeoutMs) {
        if (profileUnusable())
          throw Error(QStringLiteral("LibreOffice已启动，但%1秒内未能使用其用户配置文件夹%2！")
                          .arg(m_settings.startTimeoutMs / 1000)
                          .arg(native(profile)));
        throw Error(QStringLiteral("LibreOffice在%1秒内未能启动！").arg(m_settings.startTimeoutMs / 1000));
      }
      // The caller's windows keep painting; the user cannot act meanwhile.
      if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      m_process->waitForFinished(50);
    }
  } catch (const css::uno::Exception &e) {
    endProcesses(false);
    throw Error(QStringLiteral("无法连接LibreOffice Writer！%1").arg(OfficeText(qs(e.Message))));
  } catch (const Error &) {
    endProcesses(false);
    throw;
  }
}

void UnoWriter::shutdown(bool onlyIfIdle) {
  // At program end only an office this run spoke to and found idle is
  // ended; one that shows documents, or one not known to be idle, runs on.
  if (onlyIfIdle && !m_desktop.is()) {
    (void)m_process.release();
    return;
  }
  try {
    // An office an earlier run left running is ended through the bridge too,
    // so that it takes its lock files with it.
    if (!m_desktop.is()) attach();
  } catch (...) {
  }
  if (m_desktop.is()) {
    try {
      const bool showsDocuments = ask<bool>([desktop = m_desktop, onlyIfIdle] {
        try {
          if (onlyIfIdle && showsDocument(desktop)) return true;
          // Closed without asking: ending the office with a changed document
          // would otherwise wait for an answer nobody gives.
          Reference<css::container::XEnumeration> open = desktop->getComponents()->createEnumeration();
          while (open->hasMoreElements()) {
            Reference<css::util::XCloseable> doc(open->nextElement(), UNO_QUERY);
            if (doc.is()) doc->close(true);
          }
          desktop->terminate();
        } catch (const css::uno::Exception &) {
        }
        return false;
      });
      if (showsDocuments) {
        // The user's documents keep their office, which runs on by itself.
        forget();
        (void)m_process.release();
        return;
      }
    } catch (const Error &) {
      // It did not answer, or it ended meanwhile: nothing of it is left.
      return;
    }
  }
  forget();
  // terminate() lets the office end on its own; what stays is ended.
  QElapsedTimer clock;
  clock.start();
  while (!ProcessesOfProfile(profileDir()).isEmpty() && clock.elapsed() < 5000) {
    // The caller's windows keep painting meanwhile.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(50);
  }
  endProcesses(false);
}

namespace {

bool samePath(const OUString &url, const QString &path) {
  return QUrl(qs(url)).toLocalFile() == absolute(path);
}

// Every tag replaced by its value in one pass over the document. Returns how
// many tags were found.
int replaceAll(const Reference<css::lang::XComponent> &doc, const QVector<Replacement> &pairs) {
  QStringList alternatives;
  for (const Replacement &r : pairs)
    if (!r.tag.isEmpty()) alternatives << regexEscaped(r.tag);
  if (alternatives.isEmpty()) return 0;
  Reference<css::util::XSearchable> searchable(doc, UNO_QUERY_THROW);
  Reference<css::util::XSearchDescriptor> search = searchable->createSearchDescriptor();
  search->setSearchString(ou(alternatives.join(QLatin1Char('|'))));
  Reference<css::beans::XPropertySet> options(search, UNO_QUERY_THROW);
  options->setPropertyValue("SearchRegularExpression", Any(true));
  options->setPropertyValue("SearchCaseSensitive", Any(false));
  Reference<css::container::XIndexAccess> found = searchable->findAll(search);
  if (!found.is()) return 0;
  // From the last find back to the first, so earlier places keep their spot.
  for (sal_Int32 i = found->getCount() - 1; i >= 0; --i) {
    Reference<css::text::XTextRange> range(found->getByIndex(i), UNO_QUERY_THROW);
    const QString text = qs(range->getString());
    for (const Replacement &r : pairs) {
      if (text.compare(r.tag, Qt::CaseInsensitive) == 0) {
        range->setString(ou(ShownText(r.value)));
        break;
      }
    }
  }
  return found->getCount();
}

// Two characters of Unicode's private-use area that neither the document nor
// the body holds, to mark the body's text while it is inserted: a character
// to be made bold, and a paragraph that begins a new page. Users keep
// characters of their own there (rare characters of names), so no fixed
// one will do.
struct Marks {
  QChar bold;
  QChar page;
};

Marks unusedMarks(const QString &document, const QString &body) {
  QVector<QChar> found;
  for (ushort u = 0xF8FF; u >= 0xE000 && found.size() < 2; --u) {
    const QChar c(u);
    if (!document.contains(c) && !body.contains(c)) found << c;
  }
  // The area holds 6400 characters; a text holding every one of them is
  // refused by the check of the written body.
  while (found.size() < 2) found << QChar(0xE000);
  return {found.at(0), found.at(1)};
}

// Replaces every match of a regular expression by the replacement, set bold.
void replaceBold(const Reference<css::lang::XComponent> &doc, const QString &regex, const QString &replacement) {
  Reference<css::util::XReplaceable> replaceable(doc, UNO_QUERY_THROW);
  Reference<css::util::XReplaceDescriptor> d = replaceable->createReplaceDescriptor();
  d->setSearchString(ou(regex));
  d->setReplaceString(ou(replacement));
  Reference<css::beans::XPropertySet> options(d, UNO_QUERY_THROW);
  options->setPropertyValue("SearchRegularExpression", Any(true));
  const float bold = css::awt::FontWeight::BOLD;
  const css::beans::PropertyValue list[] = {prop("CharWeight", Any(bold)), prop("CharWeightAsian", Any(bold)),
                                            prop("CharWeightComplex", Any(bold))};
  Reference<css::util::XPropertyReplace>(d, UNO_QUERY_THROW)
      ->setReplaceAttributes(Sequence<css::beans::PropertyValue>(list, 3));
  replaceable->replaceAll(Reference<css::util::XSearchDescriptor>(d.get()));
}

// Each marked paragraph begins a new page; the marks go.
void breakPages(const Reference<css::lang::XComponent> &doc, QChar pageMark) {
  Reference<css::util::XSearchable> searchable(doc, UNO_QUERY_THROW);
  Reference<css::util::XSearchDescriptor> search = searchable->createSearchDescriptor();
  search->setSearchString(ou(QString(pageMark)));
  Reference<css::container::XIndexAccess> found = searchable->findAll(search);
  if (!found.is()) return;
  for (sal_Int32 i = 0; i < found->getCount(); ++i) {
    Reference<css::text::XTextRange> mark(found->getByIndex(i), UNO_QUERY_THROW);
    Reference<css::beans::XPropertySet>(mark, UNO_QUERY_THROW)
        ->setPropertyValue("BreakType", Any(css::style::BreakType_PAGE_BEFORE));
    mark->setString(OUString());
  }
}

// The text of a document's paragraphs, one per line.
QStringList paragraphTexts(const Reference<css::text::XText> &text) {
  QString all = qs(text->getString());
  all.remove(QLatin1Char('\r'));
  return all.split(QLatin1Char('\n'));
}

// The paragraphs follow the template's last paragraph; an empty last
// paragraph takes the first of them. The whole body goes in as one text, its
// paragraphs split by the office at each carriage return, with marks that
// two passes then turn into bold first characters and page breaks: a few
// calls to the office, and time that grows with the text's length alone.
// Returns what is wrong when the document does not hold the body afterwards.
QString appendBody(const Reference<css::lang::XComponent> &doc, const QVector<Paragraph> &body) {
  if (body.isEmpty()) return QString();
  Reference<css::text::XTextDocument> textDoc(doc, UNO_QUERY_THROW);
  Reference<css::text::XText> text = textDoc->getText();
  const QStringList before = paragraphTexts(text);
  Reference<css::text::XTextCursor> cursor = text->createTextCursor();
  cursor->gotoEnd(false);
  if (!before.last().isEmpty())
    text->insertControlCharacter(rangeOf(cursor), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
  // The body is never bold as a whole, whatever the template's last
  // paragraph had; most templates end unbolded and need no pass for it.
  const bool boldEnd = anyBold(Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW));

  QStringList expected;
  for (const Paragraph &p : body) expected << ShownText(p.text);
  const Marks marks = unusedMarks(before.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
  QString all;
  for (int i = 0; i < body.size(); ++i) {
    const QString &line = expected.at(i);
    if (i > 0) all += QLatin1Char('\r');
    if (body.at(i).newPage) all += marks.page;
    if (body.at(i).boldFirst && !line.isEmpty()) all += marks.bold;
    all += line;
  }
  Reference<css::text::XTextRange> start = cursor->getStart();
  text->insertString(rangeOf(cursor), ou(all), false);
  if (boldEnd) {
    Reference<css::text::XTextCursor> inserted = text->createTextCursorByRange(start);
    inserted->gotoEnd(true);
    setWeight(Reference<css::beans::XPropertySet>(inserted, UNO_QUERY_THROW), css::awt::FontWeight::NORMAL);
  }
  if (all.contains(marks.bold)) replaceBold(doc, QString(marks.bold) + QStringLiteral("(.)"), QStringLiteral("$1"));
  if (all.contains(marks.page)) breakPages(doc, marks.page);

  const QStringList after = paragraphTexts(text);
  const int kept = before.size() - (before.last().isEmpty() ? 1 : 0);
  const QStringList written = after.mid(kept);
  if (written == expected) return QString();
  return QStringLiteral("应写入%1段正文，文档中却有%2段").arg(expected.size()).arg(written.size());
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

// The filter the office chose to read a document.
QString filterOf(const Reference<css::lang::XComponent> &doc) {
  Reference<css::frame::XModel> model(doc, UNO_QUERY);
  if (!model.is()) return QString();
  const Sequence<css::beans::PropertyValue> args = model->getArgs();
  for (const css::beans::PropertyValue &p : args) {
    OUString name;
    if (p.Name == "FilterName" && (p.Value >>= name)) return qs(name);
  }
  return QString();
}

// A document loaded hidden, for reading or to be filled.
Reference<css::lang::XComponent> openDocument(const Reference<css::frame::XDesktop2> &desktop, const QString &path,
                                              bool readOnly) {
  const css::beans::PropertyValue list[] = {
      prop("Hidden", Any(true)), prop("ReadOnly", Any(readOnly)),
      prop("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE))};
  const Sequence<css::beans::PropertyValue> args(list, 3);
  Reference<css::lang::XComponent> doc;
  try {
    doc = desktop->loadComponentFromURL(fileUrl(path), "_blank", 0, args);
  } catch (const css::lang::DisposedException &) {
    throw;  // the office went away: not the file's fault
  } catch (const css::uno::Exception &e) {
    throw Error(QStringLiteral("LibreOffice无法打开文件%1！%2").arg(native(path), OfficeText(qs(e.Message))));
  }
  if (!doc.is()) throw Error(QStringLiteral("LibreOffice无法打开文件%1！").arg(native(path)));
  // A file the office cannot read as a document (a damaged one) it opens as
  // plain text, or as another kind of document.
  const Reference<css::text::XTextDocument> text(doc, UNO_QUERY);
  const QString filter = filterOf(doc);
  if (!text.is() || filter.startsWith(QLatin1String("Text"))) {
    closeQuietly(doc);
    throw Error(QStringLiteral("文件%1已损坏或不是文字处理文档！").arg(native(path)));
  }
  return doc;
}

// What the office shows under the name, asked without a bound: callers
// bound it.
OpenCopy copyState(const Reference<css::frame::XDesktop2> &desktop, const QString &path) {
  try {
    Reference<css::container::XEnumeration> open = desktop->getComponents()->createEnumeration();
    while (open->hasMoreElements()) {
      Reference<css::frame::XModel> model(open->nextElement(), UNO_QUERY);
      if (!model.is() || !samePath(model->getURL(), path)) continue;
      Reference<css::util::XModifiable> modifiable(model, UNO_QUERY);
      return modifiable.is() && modifiable->isModified() ? OpenCopy::Unsaved : OpenCopy::Saved;
    }
  } catch (const css::lang::DisposedException &) {
    throw;
  } catch (const css::uno::Exception &) {
  }
  return OpenCopy::None;
}

// The office refuses to write over a document it shows: that copy is
// closed first.
void closeOpenCopy(const Reference<css::frame::XDesktop2> &desktop, const QString &path, bool dropUnsaved) {
  const OpenCopy copy = copyState(desktop, path);
  if (copy == OpenCopy::None) return;
  if (copy == OpenCopy::Unsaved && !dropUnsaved)
    throw Error(QStringLiteral("文件%1已在LibreOffice中打开，且有未保存的修改！").arg(native(path)));
  Reference<css::container::XEnumeration> open = desktop->getComponents()->createEnumeration();
  while (open->hasMoreElements()) {
    Reference<css::frame::XModel> model(open->nextElement(), UNO_QUERY);
    if (!model.is() || !samePath(model->getURL(), path)) continue;
    try {
      Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    } catch (const css::util::CloseVetoException &) {
      throw Error(QStringLiteral("文件%1已在LibreOffice中打开，无法关闭！").arg(native(path)));
    }
  }
}

// The paragraphs of a document as the office lays them out.
QVector<ParagraphLook> paragraphsOf(const Reference<css::lang::XComponent> &doc) {
  QVector<ParagraphLook> out;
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
    css::style::BreakType breakType = css::style::BreakType_NONE;
    Reference<css::beans::XPropertySet>(para, UNO_QUERY_THROW)->getPropertyValue("BreakType") >>= breakType;
    look.newPage = breakType == css::style::BreakType_PAGE_BEFORE;
    Reference<css::text::XTextCursor> c = text->createTextCursorByRange(para->getStart());
    if (look.text.size() >= 1 && c->goRight(1, true)) look.firstBold = rangeBold(rangeOf(c));
    c->collapseToEnd();
    if (look.text.size() >= 2 && c->goRight(1, true)) look.secondBold = rangeBold(rangeOf(c));
    out << look;
  }
  return out;
}

} // namespace

OpenCopy UnoWriter::openCopy(const QString &path) {
  const Subject subject(m_subject, path);
  work({absolute(path)});
  // The office may have been left running by an earlier run of the program,
  // still showing the document; it is asked, but none is started.
  try {
    if (!running() && !attach()) return OpenCopy::None;
  } catch (const css::uno::Exception &) {
    return OpenCopy::None;  // no office to ask (the office's own side cannot start)
  }
  return ask<OpenCopy>([desktop = m_desktop, file = absolute(path)] { return copyState(desktop, file); });
}

void UnoWriter::produce(const DocumentJob &job) {
  if (!QFileInfo(job.templatePath).isFile())
    throw Error(QStringLiteral("模板文件不存在：%1").arg(native(job.templatePath)));
  const QString target = absolute(job.targetPath);
  const Subject subject(m_subject, target);
  work({absolute(job.templatePath), target});
  start();

  try {
    bounded([desktop = m_desktop, target, drop = job.dropUnsavedCopy] { closeOpenCopy(desktop, target, drop); });
  } catch (const css::uno::Exception &e) {
    throw Error(QStringLiteral("无法关闭LibreOffice中打开的文件%1！%2").arg(native(target), OfficeText(qs(e.Message))));
  }

  // A file already under the target's name is kept aside until the new one
  // is complete, and put back when anything fails.
  const QString aside = target + QStringLiteral(".tarvelon-old");
  const bool hadTarget = QFileInfo::exists(target);
  if (hadTarget) {
    QFile::remove(aside);
    if (!QFile::rename(target, aside))
      throw Error(QStringLiteral("文件%1正被使用或不能改写！").arg(native(target)));
  }

  Reference<css::lang::XComponent> doc;
  // What is being done, and to which file, for the message of a failure.
  QString step = QStringLiteral("打开模板");
  QString stepFile = job.templatePath;
  // Nothing of a failed document stays: no open copy, no file; an earlier
  // file comes back.
  auto undo = [&] {
    if (m_desktop.is()) {
      try {
        bounded([doc] { closeQuietly(doc); });
      } catch (const Error &) {
      }
    }
    doc.clear();
    QFile::remove(target);
    if (hadTarget) QFile::rename(aside, target);
  };
  try {
    doc = ask<Reference<css::lang::XComponent>>(
        [desktop = m_desktop, file = job.templatePath] { return openDocument(desktop, file, false); });
    step = QStringLiteral("填写模板");
    const int tags = ask<int>([doc, pairs = job.content.replacements] { return replaceAll(doc, pairs); });
    if (tags == 0 && !job.content.replacements.isEmpty())
      throw Error(QStringLiteral("模板文件%1中没有任何标记（如#XM），文件可能已损坏！").arg(native(job.templatePath)));
    step = QStringLiteral("写入正文");
    stepFile = target;
    const QString bodyProblem = ask<QString>([doc, body = job.content.body] { return appendBody(doc, body); });
    if (!bodyProblem.isEmpty())
      throw Error(QStringLiteral("写入正文失败（%1）：%2！").arg(native(target), bodyProblem));
    step = QStringLiteral("保存文件");
    bounded([doc, target] { storeAs(doc, target); });
    step = QStringLiteral("显示文档");
    bounded([doc, headless = m_settings.headless, caption = job.caption] {
      if (headless)
        closeQuietly(doc);
      else
        show(doc, caption);
    });
  } catch (const OfficeEnded &) {
    undo();
    if (hadTarget)
      throw Error(QStringLiteral("生成文件%1时LibreOffice意外结束，文件未能生成，原有的文件已保留！").arg(native(target)));
    throw Error(QStringLiteral("生成文件%1时LibreOffice意外结束，文件未能生成！").arg(native(target)));
  } catch (const Error &) {
    undo();
    throw;
  } catch (const css::uno::Exception &e) {
    undo();
    throw Error(QStringLiteral("%1失败（%2）！%3").arg(step, native(stepFile), OfficeText(qs(e.Message))));
  } catch (const std::exception &e) {
    undo();
    throw Error(QStringLiteral("%1失败（%2）！%3").arg(step, native(stepFile), QString::fromUtf8(e.what())));
  }
  if (hadTarget) QFile::remove(aside);
}

QVector<ParagraphLook> UnoWriter::readParagraphs(const QString &path) {
  const Subject subject(m_subject, absolute(path));
  work({absolute(path)});
  start();
  const Reference<css::lang::XComponent> doc = ask<Reference<css::lang::XComponent>>(
      [desktop = m_desktop, file = path] { return openDocument(desktop, file, true); });
  QVector<ParagraphLook> out;
  try {
    out = ask<QVector<ParagraphLook>>([doc] { return paragraphsOf(doc); });
  } catch (const css::uno::Exception &e) {
    bounded([doc] { closeQuietly(doc); });
    throw Error(QStringLiteral("读取文件%1失败！%2").arg(native(path), OfficeText(qs(e.Message))));
  }
  bounded([doc] { closeQuietly(doc); });
  return out;
}

} // namespace wordproc

extern "C" Q_DECL_EXPORT wordproc::LibreOfficeWriter *tarvelon_make_writer(const wordproc::OfficeSettings &settings) {
  return new wordproc::UnoWriter(settings);
}
