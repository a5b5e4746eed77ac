<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Cli</name>
    <message>
        <source>Try &apos;mosuan-backtest --help&apos; for more.</source>
        <translation>更多信息请运行 'mosuan-backtest --help'。</translation>
    </message>
    <message>
        <source>Scores the banker rules over a draw history, oldest draw first: for every three consecutive draws, the prediction from the first two against the third, for each kind of prediction, beside the chance that a random draw gives.</source>
        <translation>用开奖历史（最早的一期在前）检验胆码规则：每连续三期开奖，用前两期算出的预测对照第三期，逐类统计，并与随机开奖的机会相比。</translation>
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
        <source>The history lists the newest draw first.</source>
        <translation>历史中最新的一期在前。</translation>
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
</context>
<context>
    <name>Plot</name>
    <message>
        <source>Running hit rate of each kind against its chance (shaded: 95 % band)</source>
        <translation>各类预测的累计命中率与随机机会（阴影：95% 区间）</translation>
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
        <translation>累计命中率</translation>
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
        <source>exact two-sided binomial tests, Holm-corrected over the five kinds, alpha = %1</source>
        <translation>精确双侧二项检验，五类经 Holm 校正，显著性水平 %1</translation>
    </message>
    <message>
        <source>%1 hit %2 against a chance of %3, %4 points more (Holm p = %5)</source>
        <translation>%1命中率 %2，随机机会 %3，高出 %4 个百分点（Holm p = %5）</translation>
    </message>
    <message>
        <source>Verdict: no kind did better than chance (%1).</source>
        <translation>结论：没有一类预测比随机开奖更准（%1）。</translation>
    </message>
    <message>
        <source>Verdict: better than chance (%1): %2.</source>
        <translation>结论：比随机开奖更准的（%1）：%2。</translation>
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
</context>
</TS>
