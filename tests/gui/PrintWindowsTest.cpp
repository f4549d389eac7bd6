// The print windows on the demo installation, driven through their controls: single
// print and the main window's direct print, the pre-compartment sheet with print-all and
// its stop, the print settings with their file keys, and the print preview. Print jobs
// go to a recording sink instead of a printer.
#include "GuiFixtures.h"

#include "core/ProfileFile.h"
#include "printing/GuiPrintAnimation.h"
#include "printing/PrintRun.h"
#include "printing/SheetComposer.h"
#include "printing/TFormPrintingWindows.h"
#include "widgets/GuiReportPrinter.h"
#include "widgets/PrinterPort.h"

#include <QAction>
#include <QFile>
#include <QPicture>
#include <QPrinter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QPrinterInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace dx;

namespace {

struct Job {
    QString title;
    int pages = 0;
    QSet<double> ruleWidths;  // of the rectangles (the record grids)
    bool withBranches = false;
    int copies = 0;
};

class RecordingSink : public PageSink {
public:
    RecordingSink(QList<Job> &jobs, std::function<void()> after, const int &loseJob)
        : jobs_(jobs), after_(std::move(after)), loseJob_(loseJob)
    {
    }
    void beginJob(const QString &title) override
    {
        Job job;
        job.title = title;
        jobs_.push_back(job);
    }
    bool addReport(const Report &r) override
    {
        Job &j = jobs_.back();
        if (j.pages == 0) j.copies = r.copies();
        j.pages += r.pageCount();
        for (const ReportPage &p : r.pages)
            for (const ReportItem &i : p.items) {
                if (i.kind == ReportItem::Kind::Rect) j.ruleWidths.insert(i.lineWidthMm);
                if (i.name == "VKLONI") j.withBranches = true;
            }
        return true;
    }
    bool endJob() override
    {
        if (after_) after_();
        return loseJob_ != int(jobs_.size()) - 1;  // the printer vanished before taking that job
    }

private:
    QList<Job> &jobs_;
    std::function<void()> after_;
    const int &loseJob_;
};

class PrintWindows : public dxtest::DemoWindowsTest {
protected:
    void SetUp() override
    {
        loadDemo();
        ReportPrinter::instance().setSinkFactory([this] { return std::make_unique<RecordingSink>(jobs, afterJob, loseJob); });
        ReportPrinter::instance().setPreviewHook([this](const Report &r) { previews << r.title; });
    }
    void TearDown() override
    {
        ReportPrinter::instance().setSinkFactory({});
        ReportPrinter::instance().setPreviewHook({});
    }
    template <class W> W *open()
    {
        W *win = w->list->registry.get<W>();
        win->show();
        QApplication::processEvents();
        return win;
    }
    AppState &state() { return w->main->state(); }
    ProfileFile settings() { return ProfileFile::load(state().settingsPath()); }

    QList<Job> jobs;
    QStringList previews;
    std::function<void()> afterJob;
    int loseJob = -1;
};

} // namespace

TEST_F(PrintWindows, SinglePrintFieldsButtonsAndPrintPaths)
{
    w->main->goToSubCompartment("2", "б");
    auto *edin = open<TFormPrintEdin>();
    EXPECT_EQ(edin->editOtd()->text(), "2");
    EXPECT_EQ(edin->editPod()->text(), "б");
    EXPECT_TRUE(edin->printButton()->isEnabled());
    // The box shows the stored option; unticked, the option is off for every print window.
    EXPECT_EQ(edin->branchesBox()->isChecked(), state().settings.rangePrint.branches);
    if (edin->branchesBox()->isChecked()) edin->branchesBox()->click();
    EXPECT_FALSE(state().settings.rangePrint.branches);

    // A letter in the compartment field has no effect; clearing a field disables both buttons.
    edin->editOtd()->setFocus();
    edin->editOtd()->end(false);
    QTest::keyClicks(edin->editOtd(), "x");
    EXPECT_EQ(edin->editOtd()->text(), "2");
    edin->editPod()->clear();
    EXPECT_FALSE(edin->printButton()->isEnabled());
    EXPECT_FALSE(edin->previewButton()->isEnabled());
    // Enter in the compartment field moves to the sub-compartment field.
    QTest::keyClick(edin->editOtd(), Qt::Key_Return);
    EXPECT_TRUE(edin->editPod()->hasFocus());
    edin->editPod()->insert("а");
    EXPECT_TRUE(edin->printButton()->isEnabled());

    QTest::mouseClick(edin->previewButton(), Qt::LeftButton);
    EXPECT_EQ(previews, QStringList({"Dendrix - " + state().title + " " + state().year + " [2:а]"}));
    EXPECT_TRUE(jobs.isEmpty());

    // "Печат" prints with the thick rules of paper, Enter in the field with thin ones.
    QTest::mouseClick(edin->printButton(), Qt::LeftButton);
    QTest::keyClick(edin->editPod(), Qt::Key_Return);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].pages, 1);
    EXPECT_EQ(jobs[0].ruleWidths, QSet<double>({0.4}));
    EXPECT_EQ(jobs[1].ruleWidths, QSet<double>({0.1}));
    EXPECT_FALSE(jobs[0].withBranches);

    // A Latin "a": the warning, nothing printed, the window stays.
    edin->editPod()->setText("a");
    QTest::mouseClick(edin->printButton(), Qt::LeftButton);
    EXPECT_EQ(jobs.size(), 2);
    ASSERT_EQ(w->messages.size(), 1);
    EXPECT_TRUE(w->messages[0].startsWith("Внимание!|Избрали сте несъществуващ подотдел."));
    EXPECT_TRUE(edin->isVisible());

    // The with-branches option is shared and stored under "клони" when the window closes.
    edin->branchesBox()->click();
    EXPECT_TRUE(state().settings.rangePrint.branches);
    edin->editPod()->setText("а");
    QTest::mouseClick(edin->printButton(), Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_TRUE(jobs[2].withBranches);
    QTest::mouseClick(edin->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(edin->isVisible());
    EXPECT_EQ(settings().readString("поточен печат", "клони"), "1");

    // The direct print of the main window: the shown sub-compartment, thick rules.
    QAction *direct = nullptr;
    for (QToolBar *bar : w->main->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->toolTip() == "Директен печат на текущия подотдел") direct = a;
    ASSERT_TRUE(direct);
    ASSERT_TRUE(direct->isEnabled());
    direct->trigger();
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_TRUE(jobs[3].title.endsWith("[2:б]")) << jobs[3].title.toStdString();
    EXPECT_EQ(jobs[3].ruleWidths, QSet<double>({0.4}));
    EXPECT_TRUE(jobs[3].withBranches);

    // Reopened, the window shows the option as stored.
    state().settings.rangePrint.branches = false;
    edin = open<TFormPrintEdin>();
    EXPECT_FALSE(edin->branchesBox()->isChecked());
}

TEST_F(PrintWindows, SheetWindowPrintsOneOrAllAndStops)
{
    w->main->goToSubCompartment("3", "а");
    auto *plist = open<TFormPrintPList>();
    EXPECT_EQ(plist->field()->text(), "3");
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].title.endsWith("[3]"));
    QTest::mouseClick(plist->previewButton(), Qt::LeftButton);
    EXPECT_EQ(previews.size(), 1);

    plist->allBox()->click();
    EXPECT_EQ(plist->field()->text(), QString("%1-%2").arg(state().firstOtd).arg(state().lastOtd));
    EXPECT_FALSE(plist->field()->isEnabled());
    EXPECT_FALSE(plist->previewButton()->isEnabled());
    EXPECT_TRUE(plist->printButton()->isEnabled());

    QStringList asked;
    plist->setConfirm([&](const QString &q) {
        asked << q;
        return asked.size() > 1; // "No" the first time
    });
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    EXPECT_EQ(jobs.size(), 1);
    const int count = int(sheetCompartments(state()).size());
    EXPECT_EQ(asked, QStringList({printAllSheetsQuestion(count)}));

    // "Отказ" of the progress window after the second sheet stops before the third.
    auto *progress = w->list->registry.get<TFormPrintProgress>();
    afterJob = [&] {
        if (jobs.size() == 3) progress->cancelButton()->click();
    };
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    EXPECT_EQ(jobs.size(), 3);
    EXPECT_TRUE(plist->stopFlag());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->label()->text(), QString("Отпечатване на  2 от %1 листа").arg(count));

    // Without "Отказ" every compartment's sheet is printed.
    afterJob = {};
    jobs.clear();
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    EXPECT_EQ(jobs.size(), count);
    EXPECT_EQ(progress->windowTitle(), "Отпечатване... 100%");

    plist->allBox()->click();
    EXPECT_TRUE(plist->field()->text().isEmpty());
    EXPECT_TRUE(plist->field()->isEnabled());
    EXPECT_FALSE(plist->printButton()->isEnabled());
    QTest::keyClicks(plist->field(), "4x");
    EXPECT_EQ(plist->field()->text(), "4");
    EXPECT_TRUE(plist->previewButton()->isEnabled());
}

TEST_F(PrintWindows, PrintSettingsAreWrittenOnOkOnly)
{
    auto *set = open<TFormPrintSet>();
    const TFormPrintSet::Tab &d = set->tab(0);
    EXPECT_EQ(d.left->value(), state().settings.description.left);
    EXPECT_FALSE(set->printerLine()->text().isEmpty());
    EXPECT_EQ(d.left->maximum(), 100);
    EXPECT_EQ(d.font->currentText(), state().settings.description.font); // "Arial": printed with its twin
    EXPECT_GE(d.font->currentIndex(), 0);

    // "Стандартни полета" then "Отказ" changes nothing stored.
    d.left->setValue(33);
    const QString before = settings().readString("таксационно описание", "Left", "none");
    QTest::mouseClick(d.standard, Qt::LeftButton);
    EXPECT_EQ(d.left->value(), 20);
    EXPECT_EQ(d.top->value(), 10);
    QTest::mouseClick(set->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(set->isVisible());
    EXPECT_EQ(settings().readString("таксационно описание", "Left", "none"), before);

    // Zero margins, a sheet font size and copies: every key written, the next printout uses them.
    set = open<TFormPrintSet>();
    for (QSpinBox *s : {d.left, d.right, d.top, d.bottom}) {
        s->selectAll();
        QTest::keyClicks(s, "0");
    }
    set->tabs()->setCurrentIndex(1);
    const TFormPrintSet::Tab &sh = set->tab(1);
    sh.size->setEditText("10");
    sh.copies->setValue(3);
    sh.size->setEditText("abc");
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    ASSERT_EQ(w->messages.size(), 1);
    EXPECT_TRUE(w->messages[0].contains("'abc' is not a valid integer value"));
    EXPECT_TRUE(set->isVisible());
    sh.size->setEditText("10");
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    EXPECT_FALSE(set->isVisible());
    const ProfileFile f = settings();
    for (const char *key : {"Left", "Right", "Top", "Bottom"}) EXPECT_EQ(f.readString("таксационно описание", key), "0") << key;
    EXPECT_EQ(f.readString("предотделен лист", "FontSize"), "10");
    EXPECT_EQ(f.readString("предотделен лист", "Copyes"), "3");
    EXPECT_EQ(f.readString("таксационно описание", "Font"), "Arial");
    EXPECT_EQ(readPageSettings(f, "предотделен лист").copies, 3);

    w->main->goToSubCompartment("2", "а");
    printCurrentDescription(w->list->context);
    ASSERT_EQ(jobs.size(), 1);
    DescriptionComposer composer(state());
    ASSERT_TRUE(composer.compose(2, "а", {}));
    EXPECT_EQ(composer.report().frame().left, 0);
    EXPECT_EQ(composer.report().frame().widthMm(), 210);

    // Shown again, the window holds what was stored.
    set = open<TFormPrintSet>();
    EXPECT_EQ(set->tab(1).copies->value(), 3);
    EXPECT_EQ(set->tab(0).left->value(), 0);
}

TEST_F(PrintWindows, PreviewZoomsAndTurnsPages)
{
    std::optional<PrintedSheet> sheet = composeSheet(state(), 1, {}, {});
    ASSERT_TRUE(sheet);
    // Forty more rows: the sheet runs over two pages.
    for (int i = 0; i < 40; ++i) sheet->rows.push_back({QString::number(i), "x", "1.0", "1"});
    const Report r = sheetReport(*sheet, state().settings.sheet);
    ASSERT_EQ(r.pageCount(), 2);
    ReportPreview preview(r, w->main.get());
    preview.resize(600, 500);
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.pageLabel()->text(), "Страница 1 от 2");
    QTest::mouseClick(preview.button(">"), Qt::LeftButton);
    EXPECT_EQ(preview.pageLabel()->text(), "Страница 2 от 2");
    QTest::mouseClick(preview.button(">"), Qt::LeftButton);
    EXPECT_EQ(preview.page(), 1);
    QTest::mouseClick(preview.button("|<"), Qt::LeftButton);
    EXPECT_EQ(preview.page(), 0);

    const int fitted = preview.picture()->width();
    EXPECT_LE(preview.picture()->height(), 500);
    QTest::mouseClick(preview.button("100 %"), Qt::LeftButton);
    const int actual = preview.picture()->width();
    EXPECT_NEAR(actual, 210 / 25.4 * preview.logicalDpiX(), 2);
    EXPECT_GT(actual, fitted);
    QTest::mouseClick(preview.button("Цяла страница"), Qt::LeftButton);
    EXPECT_EQ(preview.picture()->width(), fitted);
}

TEST(ReportPainting, ArialIsLiberationSansAndNothingIsDrawnOutsideThePrintableArea)
{
    dxtest::qtApp();
    EXPECT_EQ(installedFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(installedFamily("No Such Font 123"), "Liberation Sans");
    EXPECT_EQ(installedFamily("times new roman"), "Liberation Serif");
    EXPECT_EQ(metricTwin("Verdana"), "");

    // Texts far longer than their boxes, thirty damages, a stock of many digits.
    PrintedDescription d;
    const QString longText = QString("много дълъг текст ").repeated(60);
    for (QString *t : {&d.podotd, &d.dlGtu, &d.vidPod, &d.area, &d.sk, &d.zem, &d.vg, &d.funk, &d.sob, &d.shema,
                       &d.polojenie, &d.soil, &d.tm, &d.obs, &d.vs, &d.zal, &d.nas, &d.pp})
        *t = longText;
    for (int i = 0; i < 30; ++i) d.damages << QString("к%1 = ").arg(i) + longText.left(80);
    for (int i = 0; i < 12; ++i) {
        CompositionRow r;
        r.dv = longText;
        r.v = r.vkloni = r.v1 = "123456789012345 ";
        d.rows << r;
    }
    PageSettings page;
    page.left = 30;
    page.right = 25;
    page.top = 15;
    page.bottom = 12;
    page.fontSize = 99; // out of range: the default size
    const Report r = descriptionReport(d, page, DescriptionLayout{true, 4}, longText);
    ASSERT_EQ(r.pageCount(), 1);
    const double dpi = 50;
    QImage img = renderPage(r, 0, dpi);
    const double px = dpi / 25.4;
    const QRect inside(int(30 * px) - 1, int(15 * px) - 1, int((210 - 55) * px) + 3, int((297 - 27) * px) + 3);
    int inked = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) == qRgb(255, 255, 255)) continue;
            ++inked;
            if (!inside.contains(x, y)) ++outside;
        }
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(outside, 0);

    // The thirty damages are drawn small, and those that do not fit are counted in a last line.
    const ReportItem *damages = r.pages[0].find("QRM_POVR");
    ASSERT_TRUE(damages);
    EXPECT_EQ(damages->font.pointSize, 8);
    EXPECT_EQ(drawnPointSize(*damages, &img), kSmallestPointSize);
    const QStringList drawn = drawnText(*damages, &img).split('\n');
    ASSERT_GT(drawn.size(), 3);
    EXPECT_EQ(drawn.first(), d.damages.first());
    const QString rest = QString("... (+%1)").arg(30 - (drawn.size() - 1));
    EXPECT_EQ(drawn.last(), rest);
    // Five short damages are drawn as they are, at their own size.
    PrintedDescription few = d;
    few.damages = d.damages.mid(0, 5);
    for (QString &line : few.damages) line = line.left(20);
    const Report r5 = descriptionReport(few, PageSettings(), DescriptionLayout(), {});
    EXPECT_EQ(drawnText(*r5.pages[0].find("QRM_POVR"), &img), few.damages.join('\n'));
    EXPECT_EQ(drawnPointSize(*r5.pages[0].find("QRM_POVR"), &img), 10);

    // The same page as a picture for the Word export: the same bounds.
    const QPicture pic = pagePicture(r, 0);
    EXPECT_FALSE(pic.isNull());
    const QRect b = pic.boundingRect();
    const double ppx = pic.logicalDpiX() / 25.4;
    EXPECT_GE(b.left(), int(30 * ppx) - 2);
    EXPECT_LE(b.right(), int((210 - 25) * ppx) + 2);
}

TEST(ReportPainting, PdfFileHoldsEveryPageAndReplacesTheOldFileWhole)
{
    dxtest::qtApp();
    dxtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("out.pdf"));
    PrintedDescription d;
    d.rows << CompositionRow();
    const Report one = descriptionReport(d, PageSettings(), DescriptionLayout(), "contact");
    {
        PdfFileSink sink(path);
        sink.beginJob("first");
        sink.addReport(one);
        sink.addReport(one);
        sink.addReport(one);
        sink.finish();
        EXPECT_EQ(sink.pagesPainted(), 3);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Count 3"));
    // A sink that is never finished leaves the file as it was.
    {
        PdfFileSink sink(path);
        sink.addReport(one);
    }
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), pdf);
}

TEST_F(PrintWindows, WithoutAPrinterTheLineSaysSoAndPrintAllStopsWithAMessage)
{
    ReportPrinter::instance().setSinkFactory({});
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    EXPECT_FALSE(ReportPrinter::instance().ready());
    auto *set = open<TFormPrintSet>();
    EXPECT_EQ(set->printerLine()->text(), "Cannot determine printer name and port..");
    set->close();

    auto *plist = open<TFormPrintPList>();
    bool asked = false;
    plist->setConfirm([&](const QString &) { return asked = true; });
    plist->allBox()->click();
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    EXPECT_FALSE(asked);
    EXPECT_EQ(w->messages, QStringList({"Печат описания|" + printerFailedMessage().text}));
}

TEST_F(PrintWindows, StoredCopiesGoWithEveryJobOfTheirReport)
{
    // "Брой:" typed on both tabs and stored with "Ok".
    auto *set = open<TFormPrintSet>();
    set->tab(0).copies->selectAll();
    QTest::keyClicks(set->tab(0).copies, "2");
    set->tabs()->setCurrentIndex(1);
    set->tab(1).copies->selectAll();
    QTest::keyClicks(set->tab(1).copies, "3");
    QTest::keyClick(set->tab(1).copies, Qt::Key_Tab);
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    EXPECT_EQ(settings().readString("таксационно описание", "Copyes"), "2");
    EXPECT_EQ(settings().readString("предотделен лист", "Copyes"), "3");

    // Single print, the main window's direct print, a sheet: each job in its report's copies.
    w->main->goToSubCompartment("2", "а");
    auto *edin = open<TFormPrintEdin>();
    QTest::mouseClick(edin->printButton(), Qt::LeftButton);
    printCurrentDescription(w->list->context);
    auto *plist = open<TFormPrintPList>();
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0].copies, 2);
    EXPECT_EQ(jobs[1].copies, 2);
    EXPECT_EQ(jobs[2].copies, 3);
    EXPECT_EQ(jobs[2].pages, 1); // the copies are the printer's: the job holds the page once

    // No copies asked for: one.
    set = open<TFormPrintSet>();
    set->tab(0).copies->setValue(0);
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    QTest::mouseClick(edin->printButton(), Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_EQ(jobs[3].copies, 1);
}

TEST_F(PrintWindows, PrinterTakesTheCopiesBeforeTheJobsFirstPage)
{
    // The printer itself, printing into a PDF file instead of a queue.
    ReportPrinter &rp = ReportPrinter::instance();
    rp.setSinkFactory({});
    QPrinter &printer = rp.printer();
    const QString name = printer.printerName();
    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath("out.pdf"));
    state().settings.description.copies = 3;
    DescriptionComposer composer(state());
    ASSERT_TRUE(composer.compose(2, "а", {}));
    EXPECT_TRUE(rp.print(composer.report()));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_TRUE(printer.collateCopies());
    QFile pdf(dir.filePath("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 1);

    // A sheet of another count, in the next job of the same run.
    state().settings.sheet.copies = 1;
    std::unique_ptr<PageSink> sink = rp.jobSink();
    EXPECT_TRUE(printSheet(state(), 2, *sink, {}));
    EXPECT_EQ(printer.copyCount(), 1);
    printer.setOutputFileName(QString());
    printer.setPrinterName(name);
}

TEST_F(PrintWindows, ProgressWindowShowsALoopingAnimationAndStops)
{
    auto *progress = w->list->registry.get<TFormPrintProgress>();
    GuiPrintAnimation *animation = progress->animation();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(progress->findChildren<QProgressBar *>().isEmpty());
    EXPECT_FALSE(animation->isRunning());
    bool stop = true;
    progress->start(printProgressLabel(0, 40), printProgressTitle(0, 40), 40, &stop);
    EXPECT_FALSE(stop);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(animation->isVisible());
    EXPECT_TRUE(animation->isRunning());
    EXPECT_EQ(animation->frame(), 0);
    // Every item moves the animation on, round and round.
    for (int done = 1; done <= GuiPrintAnimation::kFrames + 2; ++done)
        progress->step(printProgressLabel(done, 40), printProgressTitle(done, 40), done);
    EXPECT_EQ(animation->frame(), 2);
    EXPECT_EQ(progress->label()->text(), "Отпечатване на  22 от 40 листа");
    EXPECT_EQ(progress->windowTitle(), "Отпечатване... 55%");
    // Its picture changes from frame to frame.
    const QImage a = animation->grab().toImage();
    animation->advance();
    EXPECT_NE(animation->grab().toImage(), a);

    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(stop);
    progress->finish();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(animation->isRunning());
}

TEST_F(PrintWindows, SheetsStopWhenThePrinterLosesAJob)
{
    const QByteArray before = [&] {
        QFile f(state().settingsPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto *plist = open<TFormPrintPList>();
    plist->setConfirm([](const QString &) { return true; });
    if (!plist->allBox()->isChecked()) plist->allBox()->click();
    loseJob = 1;
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    // The second sheet never reached the printer: the run ends there, with the message.
    EXPECT_EQ(jobs.size(), 2);
    EXPECT_EQ(w->messages, QStringList({"Печат описания|" + printerFailedMessage().text}));
    auto *progress = w->list->registry.get<TFormPrintProgress>();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->label()->text(), QString("Отпечатване на  1 от %1 листа").arg(sheetCompartments(state()).size()));

    // One sheet lost: the message too. The settings file is as it was.
    w->messages.clear();
    jobs.clear();
    loseJob = 0;
    plist->allBox()->click();
    QTest::keyClicks(plist->field(), "2");
    QTest::mouseClick(plist->printButton(), Qt::LeftButton);
    EXPECT_EQ(jobs.size(), 1);
    EXPECT_EQ(w->messages.size(), 1);
    QFile f(state().settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(PrinterPort, AddressesLoseTheirCredentialsAndUnknownQueuesHaveNone)
{
    EXPECT_EQ(uriWithoutCredentials("smb://forester:secret@server/HP-LaserJet"), "smb://server/HP-LaserJet");
    EXPECT_EQ(uriWithoutCredentials("ipp://admin@10.0.0.5:631/printers/office"), "ipp://10.0.0.5:631/printers/office");
    EXPECT_EQ(uriWithoutCredentials("socket://192.168.1.20:9100"), "socket://192.168.1.20:9100");
    EXPECT_EQ(uriWithoutCredentials("cups-pdf:/"), "cups-pdf:/");
    EXPECT_EQ(uriWithoutCredentials("usb://Brother/HL-L2350DW?serial=E78"), "usb://Brother/HL-L2350DW?serial=E78");
    EXPECT_TRUE(printerPort("no queue of this name").isEmpty());
    EXPECT_TRUE(printerPort(QString()).isEmpty());
}

TEST_F(PrintWindows, PrinterDialogOffersTheTabsCopiesAndReturnsTheChosenNumber)
{
    QPrinter &printer = ReportPrinter::instance().printer();
    const QString name = printer.printerName();
    const QString file = printer.outputFileName();
    auto *set = open<TFormPrintSet>();
    set->tabs()->setCurrentIndex(1);
    set->tab(1).copies->setValue(4);
    int offered = -1;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        if (auto *copies = dialog->findChild<QSpinBox *>("copies")) {
            offered = copies->value();
            copies->setValue(5);
        }
        dialog->accept();
    });
    QTest::mouseClick(set->tab(1).printer, Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(offered, 4);
    EXPECT_EQ(set->tab(1).copies->value(), 5);
    // Stored only with "Ok".
    EXPECT_EQ(settings().readString("предотделен лист", "Copyes"), QString::number(state().settings.sheet.copies));
    QTest::mouseClick(set->okButton(), Qt::LeftButton);
    EXPECT_EQ(settings().readString("предотделен лист", "Copyes"), "5");
    printer.setOutputFileName(file);
    printer.setPrinterName(name);
}
