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
        <source>Take the draw from this column: its name in the header, or its number from 1.</source>
        <translation>从这一列读取开奖号码：表头中的列名，或从 1 起的列序号。</translation>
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
        <translation>累计&#x200b;命中率</translation>
    </message>
    <message>
        <source>points above chance</source>
        <translation>高出&#x200b;随机机会&#x200b;的百分点</translation>
    </message>
    <message>
        <source>Running hit rate of each kind against its chance (shaded: pointwise 95 % band)</source>
        <translation>各类预测的累计命中率与随机机会（阴影：逐点 95% 区间）</translation>
    </message>
    <message>
        <source>The same as percentage points above chance (shaded: pointwise 95 % band, crossed by chance alone now and then)</source>
        <translation>同上，以高出随机机会的百分点表示（阴影：逐点 95% 区间，单凭运气也会不时越出）</translation>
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
        <source>Earlier half: predictions 1 to %1; later half: %2 to %3. Longest miss runs beside the range chance alone gives 95 % of histories this long.</source>
        <translation>前半：第 1 到 %1 次预测；后半：第 %2 到 %3 次。最长连空旁是同样长度的历史单凭随机有 95% 落入的范围。</translation>
    </message>
    <message>
        <source>Hit rates by year of the scored draw:</source>
        <translation>按被对照一期所在年份的命中率：</translation>
    </message>
    <message>
        <source>Permutation test: %1 shuffles of the draw order (seed %2); the share of shuffles whose |z| came at least as far from chance as the history&apos;s:</source>
        <translation>置换检验：把开奖顺序打乱 %1 次（种子 %2）；|z| 偏离随机机会至少与原历史同样远的打乱所占比例：</translation>
    </message>
</context>
</TS>
