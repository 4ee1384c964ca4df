<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The toolkit's texts that its own Finnish catalogue (qtbase_fi) of this version lacks:
     the duplex choices of the print dialog's options tab. Loaded with the toolkit's own
     catalogue, which answers first, so that these only fill its gaps. -->
<TS version="2.1" language="fi_FI" sourcelanguage="en">
<context>
    <name>QPrintSettingsOutput</name>
    <message>
        <source>Double Sided Printing</source>
        <translation>Kaksipuolinen tulostus</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Ei käytössä</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>Sidonta pidemmältä reunalta</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>Sidonta lyhyemmältä reunalta</translation>
    </message>
</context>
</TS>
