<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Cli</name>
    <message>
        <source>Try &apos;mosuan-backtest --help&apos; for more.</source>
        <translation>更多信息请运行 &apos;mosuan-backtest --help&apos;。</translation>
    </message>
    <message>
        <source>The draw history, one draw a line; - for standard input.</source>
        <translation>开奖历史，每行一期；- 表示标准输入。</translation>
    </message>
    <message>
        <source>Print JSON instead of the table.</source>
        <translation>输出 JSON 而不是表格。</translation>
    </message>
    <message>
        <source>Also draw each kind&apos;s running hit rate against its chance into FILE (.svg or .png).</source>
        <translation>另把各类预测的累计命中率与随机机会画入 FILE（.svg 或 .png）。</translation>
    </message>
    <message>
        <source>Size of the chart in pixels (default 960x540).</source>
        <translation>图的像素尺寸（默认 960x540）。</translation>
    </message>
    <message>
        <source>no history file given</source>
        <translation>没有给出开奖历史文件</translation>
    </message>
    <message>
        <source>one history file at a time</source>
        <translation>一次只能检验一个开奖历史文件</translation>
    </message>
    <message>
        <source>the chart&apos;s file name must end in .svg or .png: %1</source>
        <translation>图的文件名须以 .svg 或 .png 结尾：%1</translation>
    </message>
    <message>
        <source>the chart&apos;s size must be WIDTHxHEIGHT, from 200x150 to 10000x10000: %1</source>
        <translation>图的尺寸须写成 宽x高，从 200x150 到 10000x10000：%1</translation>
    </message>
    <message>
        <source>Scores the banker rules over a draw history: for every three consecutive draws, the prediction from the first two against the third, for each kind of prediction, beside the chance that a random draw gives.</source>
        <translation>用开奖历史检验胆码规则：每连续三期开奖，用前两期算出的预测对照第三期，逐类统计，并与随机开奖的机会相比。</translation>
    </message>
    <message>
        <source>Exit status: 0 when the report was printed; 2 when the command line is wrong or the history can&apos;t be read, with one message on standard error and nothing on standard output. More in the manual: man mosuan-backtest</source>
        <translation>退出状态：打印出报告时为 0；命令行有误或开奖历史无法读取时为 2，此时标准错误输出一条消息，标准输出没有内容。详见手册：man mosuan-backtest</translation>
    </message>
    <message>
        <source>The history lists the oldest draw first, whatever its issue numbers or dates say.</source>
        <translation>历史中最早的一期在前，不论期号或日期如何。</translation>
    </message>
    <message>
        <source>The history lists the newest draw first, whatever its issue numbers or dates say.</source>
        <translation>历史中最新的一期在前，不论期号或日期如何。</translation>
    </message>
    <message>
        <source>Also shuffle the draws N times and give the share of shuffles at least as far from chance.</source>
        <translation>另把开奖顺序打乱 N 次，给出偏离随机机会至少同样远的打乱所占比例。</translation>
    </message>
    <message>
        <source>The seed of the shuffles (default 1).</source>
        <translation>打乱所用的随机种子（默认 1）。</translation>
    </message>
    <message>
        <source>Also give the hit rates of each year (the lines must carry dates).</source>
        <translation>另给出每年的命中率（各行须带日期）。</translation>
    </message>
    <message>
        <source>--oldest-first and --newest-first exclude each other</source>
        <translation>--oldest-first 与 --newest-first 不能同时使用</translation>
    </message>
    <message>
        <source>--column needs a name or a number</source>
        <translation>--column 需要列名或列序号</translation>
    </message>
    <message>
        <source>--shuffle takes a number of shuffles from 1 to %1: %2</source>
        <translation>--shuffle 须为 1 到 %1 之间的打乱次数：%2</translation>
    </message>
    <message>
        <source>--seed takes a whole number: %1</source>
        <translation>--seed 须为非负整数：%1</translation>
    </message>
    <message>
        <source>Exit status: 0 when the report was printed; 2 when the command line is wrong or the history can&apos;t be read, with one message on standard error and nothing on standard output. More in README.txt beside the program.</source>
        <translation>退出状态：打印出报告时为 0；命令行有误或开奖历史无法读取时为 2，此时标准错误输出一条消息，标准输出没有内容。详见程序旁的 README.txt。</translation>
    </message>
    <message>
        <source>Also draw each kind&apos;s running hit rate against its chance into FILE (.png).</source>
        <translation>另把各类预测的累计命中率与随机机会画入 FILE（.png）。</translation>
    </message>
    <message>
        <source>the chart&apos;s file name must end in .png: %1</source>
        <translation>图的文件名须以 .png 结尾：%1</translation>
    </message>
    <message>
        <source>cannot write: %1</source>
        <translation>无法写入：%1</translation>
    </message>
    <message>
        <source>Take the draw from this column: its name in the header, or its number from 1; three joined by commas (3,4,5) for a draw written one digit a column.</source>
        <translation>从这一列读取开奖号码：表头中的列名，或从 1 起的列序号；开奖号码每列一位时，用逗号连起三列（3,4,5）。</translation>
    </message>
    <message>
        <source>Of an Excel workbook (.xlsx), read this sheet: its name, or its number from 1 (default: the first).</source>
        <translation>读取 Excel 工作簿（.xlsx）的这张工作表：表名，或从 1 起的序号（默认第一张）。</translation>
    </message>
    <message>
        <source>--sheet needs a name or a number</source>
        <translation>--sheet 需要表名或序号</translation>
    </message>
</context>
<context>
    <name>Plot</name>
    <message>
        <source>this build writes no SVG charts; write a .png chart instead</source>
        <translation>此版本不能写 SVG 图表，请改写 .png 图表</translation>
    </message>
    <message>
        <source>predictions</source>
        <translation>预测次数</translation>
    </message>
    <message>
        <source>%1 (chance %2 %)</source>
        <translation>%1（随机机会 %2%）</translation>
    </message>
    <message>
        <source>running hit rate</source>
        <translation>累计​命中率</translation>
    </message>
    <message>
        <source>points above chance</source>
        <extracomment>A zero-width space between words marks where the title may break.</extracomment>
        <translation>高出​随机机会​的百分点</translation>
    </message>
    <message>
        <source>Running hit rate of each kind against its chance (shaded: pointwise 95 % band)</source>
        <translation>各类预测的累计命中率与随机机会（阴影：逐点 95% 区间）</translation>
    </message>
    <message>
        <source>The same as percentage points above chance (shaded: pointwise 95 % band, crossed by chance alone now and then)</source>
        <translation>同上，以高出随机机会的百分点表示（阴影：逐点 95% 区间，单凭运气也会不时越出）</translation>
    </message>
    <message>
        <source>beyond the frame from here</source>
        <translation>从此处起超出边框</translation>
    </message>
</context>
<context>
    <name>Problem</name>
    <message>
        <source>cannot open: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>cannot read: %1</source>
        <translation>无法读取：%1</translation>
    </message>
    <message>
        <source>no three-digit draw in %1</source>
        <translation>没有三位数的开奖号码：%1</translation>
    </message>
    <message>
        <source>line longer than %1 bytes: %2</source>
        <translation>行长超过 %1 字节：%2</translation>
    </message>
    <message>
        <source>a quoted field is not closed on its line, or text follows its closing quote: %1</source>
        <translation>引号括起的字段未在本行结束，或右引号后还有文字：%1</translation>
    </message>
    <message>
        <source>more than one column could hold the draw: columns %1; choose one with --column NAME or --column N</source>
        <translation>不止一列可能是开奖号码：第 %1 列；请用 --column 列名 或 --column 列序号 选定一列</translation>
    </message>
    <message>
        <source>the header names more than one draw column: columns %1; choose one with --column NAME or --column N</source>
        <translation>表头中不止一列名为开奖号码：第 %1 列；请用 --column 列名 或 --column 列序号 选定一列</translation>
    </message>
    <message>
        <source>no column %1; the columns are %2</source>
        <translation>没有 %1 这一列；各列为 %2</translation>
    </message>
    <message>
        <source>--column %1 names a column, but the file has no header line</source>
        <translation>--column %1 指的是列名，但文件没有表头行</translation>
    </message>
    <message>
        <source>no three-digit draw in column %1: %2</source>
        <translation>第 %1 列没有三位数的开奖号码：%2</translation>
    </message>
    <message>
        <source>out of order: %1 follows %2, but the lines before run oldest first; sort the file, or give its order with --oldest-first or --newest-first</source>
        <translation>顺序错乱：%1 排在 %2 之后，而此前各行是最早的一期在前；请把文件排好序，或用 --oldest-first 或 --newest-first 指明顺序</translation>
    </message>
    <message>
        <source>out of order: %1 follows %2, but the lines before run newest first; sort the file, or give its order with --oldest-first or --newest-first</source>
        <translation>顺序错乱：%1 排在 %2 之后，而此前各行是最新的一期在前；请把文件排好序，或用 --oldest-first 或 --newest-first 指明顺序</translation>
    </message>
    <message>
        <source>--by-year needs a date on every line, and this one has none</source>
        <translation>--by-year 需要每行都有日期，而这一行没有</translation>
    </message>
    <message>
        <source>1 draw; a backtest needs at least three</source>
        <translation>只有 1 期开奖；检验至少需要三期</translation>
    </message>
    <message>
        <source>%1 draws; a backtest needs at least three</source>
        <translation>只有 %1 期开奖；检验至少需要三期</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>没有这个文件或文件夹</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>这是文件夹，不是文件</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>正被其他程序使用</translation>
    </message>
    <message>
        <source>more than three one-digit fields could hold the draw: columns %1; name its three with --column N,N,N</source>
        <translation>不止三个一位数的字段可能是开奖号码：第 %1 列；请用 --column 列序号,列序号,列序号 指明是哪三列</translation>
    </message>
    <message>
        <source>no draw of one digit a column in columns %1: %2</source>
        <translation>第 %1 列中没有每列一位的开奖号码：%2</translation>
    </message>
    <message>
        <source>--column takes one column, or the three columns of a draw written one digit a column: %1</source>
        <translation>--column 只能指定一列，或者每列一位数字的开奖号码所在的三列：%1</translation>
    </message>
    <message>
        <source>issue %1 is here with the draw %2, but on line %4 with %3; correct the wrong one</source>
        <translation>第 %1 期在这里的开奖号码是 %2，但在第 %4 行是 %3；请改正错的那一行</translation>
    </message>
    <message>
        <source>not text in any encoding tried (UTF-8, UTF-16 with a byte-order mark, GB18030/GBK); save the file as &quot;CSV UTF-8&quot; (in Excel: File, Save As, &quot;CSV UTF-8 (Comma delimited)&quot;)</source>
        <translation>不是可读的文本（已试过 UTF-8、带字节顺序标记的 UTF-16、GB18030/GBK）；请把文件另存为“CSV UTF-8”（在 Excel 中：文件 → 另存为 →“CSV UTF-8(逗号分隔)”）</translation>
    </message>
    <message>
        <source>this line is not %1, as the lines before it are; save the file as &quot;CSV UTF-8&quot; (in Excel: File, Save As, &quot;CSV UTF-8 (Comma delimited)&quot;)</source>
        <translation>这一行不是前面各行所用的 %1 编码；请把文件另存为“CSV UTF-8”（在 Excel 中：文件 → 另存为 →“CSV UTF-8(逗号分隔)”）</translation>
    </message>
    <message>
        <source>an Excel workbook (.xlsx) or another zip archive on standard input, where only text is read; give the workbook&apos;s file name instead</source>
        <translation>标准输入上是 Excel 工作簿（.xlsx）或别的 zip 压缩包，而标准输入只读文本；请改为给出工作簿的文件名</translation>
    </message>
    <message>
        <source>a damaged Excel workbook (.xlsx), or a zip archive that is none; open it in Excel and save it again</source>
        <translation>Excel 工作簿（.xlsx）已损坏，或者这个 zip 压缩包根本不是工作簿；请在 Excel 中打开它并重新保存</translation>
    </message>
    <message>
        <source>a part of this workbook unpacks to more than %1 MiB, far more than any draw history needs; it is refused unread</source>
        <translation>这个工作簿有一部分解压后超过 %1 MiB，远超任何开奖历史所需；不予读取</translation>
    </message>
    <message>
        <source>an encrypted workbook, or one stored in a way this program does not read (zip64); save it again in Excel as an Excel workbook (.xlsx) without a password</source>
        <translation>工作簿已加密，或以本程序不读的方式（zip64）保存；请在 Excel 中把它另存为不设密码的 Excel 工作簿（.xlsx）</translation>
    </message>
    <message>
        <source>no sheet %1; the sheets are %2</source>
        <translation>没有工作表 %1；工作表有 %2</translation>
    </message>
    <message>
        <source>the draw is the number %1: Excel dropped its leading zeros (007 is stored as 7); to keep them, give the column the custom number format 000 (Format Cells, Number, Custom), or format the column as text before entering the draws</source>
        <translation>开奖号码是数字 %1：Excel 去掉了它开头的 0（007 存成了 7）；要保留开头的 0，请给这一列设置自定义数字格式 000（设置单元格格式 → 数字 → 自定义），或在输入开奖号码之前把这一列设为文本格式</translation>
    </message>
    <message>
        <source>--sheet names a sheet of a workbook, but this file is text</source>
        <translation>--sheet 指定的是工作簿中的工作表，但这个文件是文本</translation>
    </message>
    <message>
        <source>an Excel 97-2003 workbook (.xls), which is not read; open it in Excel and save it as an Excel workbook (.xlsx), which is (File, Save As, &quot;Excel Workbook&quot;)</source>
        <translation>这是 Excel 97-2003 工作簿（.xls），本程序不读；请在 Excel 中打开，另存为 Excel 工作簿（.xlsx），本程序可以读（文件 → 另存为 →“Excel 工作簿”）</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>gold</source>
        <translation>金胆</translation>
    </message>
    <message>
        <source>silver</source>
        <translation>银胆</translation>
    </message>
    <message>
        <source>auxiliary</source>
        <translation>辅助胆码</translation>
    </message>
    <message>
        <source>gold or silver</source>
        <translation>金胆或银胆</translation>
    </message>
    <message>
        <source>any</source>
        <translation>任一胆码</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>hits</source>
        <translation>命中</translation>
    </message>
    <message>
        <source>rate</source>
        <translation>命中率</translation>
    </message>
    <message>
        <source>chance</source>
        <translation>随机机会</translation>
    </message>
    <message>
        <source>expected</source>
        <translation>期望命中</translation>
    </message>
    <message>
        <source>Holm p</source>
        <translation>Holm p</translation>
    </message>
    <message>
        <source>longest miss run</source>
        <translation>最长连空</translation>
    </message>
    <message>
        <source>%1 draws, %2 predictions: each made from two draws and scored against the next.</source>
        <translation>%1 期开奖，%2 次预测：每次用两期算出，对照其后一期。</translation>
    </message>
    <message>
        <source>the draw from columns %1, one digit each</source>
        <translation>开奖号码取自第 %1 列，每列一位数字</translation>
    </message>
    <message>
        <source>the draw from column %1, as --column asks</source>
        <translation>开奖号码取自第 %1 列，按 --column 所指</translation>
    </message>
    <message>
        <source>the draw from column %1, as the header names it</source>
        <translation>开奖号码取自第 %1 列，按表头所名</translation>
    </message>
    <message>
        <source>the draw from column %1, the only three-digit one</source>
        <translation>开奖号码取自第 %1 列，唯一的三位数列</translation>
    </message>
    <message>
        <source>oldest draw first, as --oldest-first says</source>
        <translation>最早的一期在前，按 --oldest-first 所说</translation>
    </message>
    <message>
        <source>newest draw first, as --newest-first says</source>
        <translation>最新的一期在前，按 --newest-first 所说</translation>
    </message>
    <message>
        <source>oldest draw first, as the issue numbers run</source>
        <translation>最早的一期在前，按期号顺序</translation>
    </message>
    <message>
        <source>newest draw first, as the issue numbers run</source>
        <translation>最新的一期在前，按期号顺序</translation>
    </message>
    <message>
        <source>oldest draw first, as the dates run</source>
        <translation>最早的一期在前，按日期顺序</translation>
    </message>
    <message>
        <source>newest draw first, as the dates run</source>
        <translation>最新的一期在前，按日期顺序</translation>
    </message>
    <message>
        <source>oldest draw first (the lines carry no issue numbers or dates to tell)</source>
        <translation>最早的一期在前（各行没有可以判断顺序的期号或日期）</translation>
    </message>
    <message>
        <source>Read: %1; %2.</source>
        <translation>读取：%1；%2。</translation>
    </message>
    <message>
        <source>95 % interval</source>
        <translation>95% 区间</translation>
    </message>
    <message>
        <source>earlier half</source>
        <translation>前半</translation>
    </message>
    <message>
        <source>later half</source>
        <translation>后半</translation>
    </message>
    <message>
        <source>p (more hits)</source>
        <translation>p（命中偏多）</translation>
    </message>
    <message>
        <source>by chance, 95 %</source>
        <translation>随机 95% 范围</translation>
    </message>
    <message>
        <source>year</source>
        <translation>年份</translation>
    </message>
    <message>
        <source>predictions</source>
        <translation>预测次数</translation>
    </message>
    <message>
        <source>share</source>
        <translation>比例</translation>
    </message>
    <message>
        <source>%1 (earlier half %2 against a chance of %3, Holm p = %4; later half %5, p = %6)</source>
        <translation>%1（前半命中率 %2，随机机会 %3，Holm p = %4；后半 %5，p = %6）</translation>
    </message>
    <message numerus="yes">
        <source>Each kind is tested on the earlier half of the predictions (exact two-sided binomial tests, Holm-corrected over the %n kinds, alpha = %1) and what stands out there must recur on the later half alone, in the same direction.</source>
        <translation>
            <numerusform>每类预测先在前半次预测上检验（精确双侧二项检验，%n 类经 Holm 校正，显著性水平 %1），在那里突出的，须在后半单独以同一方向再现。</numerusform>
        </translation>
    </message>
    <message>
        <source>Verdict: no kind did better than chance.</source>
        <translation>结论：没有一类预测比随机开奖更准。</translation>
    </message>
    <message>
        <source>%1 stood out in the earlier half, and the later half did not confirm it.</source>
        <translation>%1在前半显得突出，但后半没有印证。</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>A fair lottery gives this verdict in at least %1 histories in %2: it is what chance looks like. One history cannot show that a rule works.</source>
        <translation>公平的开奖每 %2 份历史中至少有 %1 份得出这一结论：这正是随机的样子。单凭一份历史无法证明一条规则有效。</translation>
    </message>
    <message>
        <source>Verdict: better than chance in this history: %1.</source>
        <translation>结论：在这份历史中比随机开奖更准的：%1。</translation>
    </message>
    <message>
        <source>A fair lottery gives such a verdict by luck in up to 1 history in %1, and more often to whoever tries many files or slices of one. One history cannot show that a rule works: the next draw of a fair lottery does not depend on the draws before it.</source>
        <translation>公平的开奖单凭运气，每 %1 份历史中至多有 1 份得出这样的结论；试的文件或片段越多，碰上的就越多。单凭一份历史无法证明一条规则有效：公平开奖的下一期与此前各期无关。</translation>
    </message>
    <message numerus="yes">
        <source>Rates with Wilson 95 % intervals; p: exact two-sided binomial tests, Holm-corrected over the %n kinds.</source>
        <translation>
            <numerusform>命中率附 Wilson 95% 区间；p：精确双侧二项检验，%n 类经 Holm 校正。</numerusform>
        </translation>
    </message>
    <message>
        <source>Permutation test: %1 shuffles of the draw order (seed %2); the share of shuffles whose |z| came at least as far from chance as the history&apos;s:</source>
        <translation>置换检验：把开奖顺序打乱 %1 次（种子 %2）；|z| 偏离随机机会至少与原历史同样远的打乱所占比例：</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>+%1 points</source>
        <translation>+%1 个百分点</translation>
    </message>
    <message>
        <source>edge found 80 %</source>
        <translation>80% 能发现的优势</translation>
    </message>
    <message>
        <source>%1 (Holm p = %2)</source>
        <translation>%1（Holm p = %2）</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Verdict: this history does not look like a true record of the draws: %1 hit less often than chance, in the earlier half and again in the later half alone.</source>
        <translation>结论：这份历史不像真实的开奖记录：%1命中比随机开奖更少，前半如此，单看后半也如此。</translation>
    </message>
    <message>
        <source>On fair draws no rule hits less often than chance, so the fault is likely in the file: its lines are not in the order of the draws, draws are repeated or missing, or the column read is not the winning number (the trial number, say). Check the column and the order named above.</source>
        <translation>公平的开奖不会让任何规则命中得比随机更少，所以问题多半出在文件上：各行没有按开奖先后排列、有重复或缺漏的期次，或者读取的那一列不是开奖号码（例如是试机号）。请核对上面所说的列和顺序。</translation>
    </message>
    <message>
        <source>What looks better than chance here (%1) means nothing until the file is right.</source>
        <translation>在文件改正之前，这里看似比随机更准的（%1）并无意义。</translation>
    </message>
    <message>
        <source>Verdict: no kind did better than chance, but this history is too short to tell.</source>
        <translation>结论：没有一类预测比随机开奖更准，但这份历史太短，不足以下此结论。</translation>
    </message>
    <message>
        <source>Over the whole history %1 stood out from chance, but not in the earlier half and again in the later half alone, which the verdict asks so that a pattern found is tested on draws it was not found in.</source>
        <translation>就整份历史而言，%1偏离随机，但并非前半偏离、单看后半也同样偏离；结论要求如此，是为了让发现的规律在未曾用来发现它的开奖上接受检验。</translation>
    </message>
    <message>
        <source>The smallest real edge over chance this history finds %1 % of the time: %2.</source>
        <translation>这份历史有 %1% 的把握发现的最小真实优势（高出随机机会）：%2。</translation>
    </message>
    <message>
        <source>An edge of %1 points is found less than %2 % of the time (%3): too seldom for this verdict to mean that the rules have none. One history cannot show that a rule works.</source>
        <translation>高出 %1 个百分点的优势被发现的机会不到 %2%（%3）：太低，这一结论并不说明规则没有优势。单凭一份历史无法证明一条规则有效。</translation>
    </message>
    <message>
        <source>%1 draws, 1 prediction: made from two draws and scored against the next.</source>
        <translation>%1 期开奖，1 次预测：用两期算出，对照其后一期。</translation>
    </message>
    <message>
        <source>One prediction does not split into halves: the earlier half is empty, the later half that prediction.</source>
        <translation>只有一次预测，无法分成两半：前半为空，后半就是这一次预测。</translation>
    </message>
    <message>
        <source>Earlier half: predictions 1 to %1; later half: %2 to %3.</source>
        <translation>前半：第 1 到 %1 次预测；后半：第 %2 到 %3 次。</translation>
    </message>
    <message>
        <source>Longest miss runs beside the range chance alone gives 95 % of histories this long; last, the smallest edge over its chance a kind could have that this history finds 80 % of the time.</source>
        <translation>最长连空旁是同样长度的历史单凭随机有 95% 落入的范围；最后一列是这份历史有 80% 的把握发现的最小优势（高出该类随机机会）。</translation>
    </message>
    <message>
        <source>Hit rates by year of the scored draw, with their Wilson 95 % intervals:</source>
        <translation>按被对照一期所在年份的命中率，括号内为 Wilson 95% 区间：</translation>
    </message>
    <message>
        <source>issue %1 on line %2, as on line %3</source>
        <translation>第 %2 行的第 %1 期，同第 %3 行</translation>
    </message>
    <message>
        <source>The file is in %1.</source>
        <translation>文件的编码是 %1。</translation>
    </message>
    <message>
        <source>line %1 %2</source>
        <translation>第 %1 行 %2</translation>
    </message>
    <message>
        <source>Left out, without a draw, above the header or below the last draw (%1 in all): %2.</source>
        <translation>已略过表头之上或最后一期之下没有开奖号码的行（共 %1 行）：%2。</translation>
    </message>
    <message>
        <source>Counted once, as repeats of the line before with the same issue and draw (%1 in all): %2.</source>
        <translation>与上一行期号和开奖号码都相同的行只计一次（共 %1 行）：%2。</translation>
    </message>
    <message>
        <source>Issue numbers missing between the lines (%1 in all): %2.</source>
        <translation>各行之间缺少的期号（共 %1 个）：%2。</translation>
    </message>
    <message>
        <source>the draw from column %1, as chosen</source>
        <translation>开奖号码取自第 %1 列，按所选</translation>
    </message>
    <message>
        <source>The draws are those of the workbook&apos;s sheet &quot;%1&quot;.</source>
        <translation>开奖号码取自工作簿的工作表“%1”。</translation>
    </message>
</context>
</TS>
