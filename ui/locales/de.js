// German (Deutsch).
// Status: draft — the replies, the map check, the status sentences, drops,
// zoom and closing; not offered until the whole page is translated.
(function (catalogue) {
  if (typeof module === 'object' && module.exports) module.exports = catalogue;
  else (self.VestraneCatalogues = self.VestraneCatalogues || {})[catalogue.language] = catalogue;
})({
  language: 'de',
  name: 'Deutsch',
  dir: 'ltr',
  status: 'draft',
  messages: {
    'quote': '„{text}“',
    'list.more': '{head}, {item}',
    'list.last': '{head} und {item}',
    'list.long_separator': '; ',

    'language.label': 'Sprache',
    'language.system': 'Wie im System',

    'reply.generate_failed': 'Die Karte konnte nicht erstellt werden: {description}',
    'reply.invalid_map': 'Die Karte ist kein gültiges JSON: {description}',
    'reply.encode_failed': 'Verschlüsseln fehlgeschlagen: {description}',
    'reply.decode_failed': 'Entschlüsseln fehlgeschlagen: {description}',
    'reply.load_failed': 'Die Datei konnte nicht geladen werden: {description}',
    'reply.not_a_map': 'Die Datei enthält keine gültige Karte.',

    'wording.bom': 'Die Datei beginnt mit einer Byte-Order-Markierung (BOM), die eine Kartendatei nicht haben darf. Speichern Sie sie erneut als UTF-8 ohne BOM',
    'wording.not_utf8': 'Die Datei ist kein UTF-8-Text und kann daher keine Kartendatei sein',
    'wording.call_failed': 'Der Aufruf an das Programm ist fehlgeschlagen: {message}',
    'wording.nothing_to_encode': 'Es gab nichts zu verschlüsseln.',
    'wording.nothing_to_decode': 'Es gab nichts zu entschlüsseln.',
    'wording.encoded': '{input} zu {output} verschlüsselt.',
    'wording.decoded': '{input} zu {output} entschlüsselt.',
    'wording.characters': { one: '{count} Zeichen', other: '{count} Zeichen' },

    'drop.nothing': 'Es wurde nichts abgelegt, was sich laden lässt. Nichts wurde geändert.',
    'drop.one_at_a_time': 'Legen Sie immer nur eine Kartendatei ab. Nichts wurde geändert.',
    'drop.card': 'Das ist eine Kartenansicht: ein Bild der Karte, das sich nicht laden lässt. Legen Sie stattdessen die dazu gespeicherte Kartendatei (.json) ab. Nichts wurde geändert.',
    'drop.not_a_map_file': 'Hier lässt sich nur eine Kartendatei (.json) laden. Nichts wurde geändert.',
    'drop.question_open': 'Beantworten Sie zuerst die offene Frage. Nichts wurde geändert.',

    'thread_notice.unreadable': 'Der gespeicherte Verlauf konnte nicht gelesen werden',
    'thread_notice.kept': 'Seine Datei wurde unverändert als {name} im Datenordner des Programms aufbewahrt. Neue Einträge beginnen einen neuen Verlauf.',
    'thread_notice.not_kept': 'Seine Datei konnte nicht beiseitegelegt werden, daher wird nichts darüber gespeichert: Neue Einträge bleiben in diesem Fenster.',

    'save.map.saved': 'Gespeichert als {name}.',
    'save.map.cancelled': 'Keine Datei gewählt. Die Kartendatei wurde nicht gespeichert.',
    'save.map.failed': 'Kartendatei nicht gespeichert: {reason}',
    'save.card.saved': 'Kartenansicht gespeichert als {name}.',
    'save.card.cancelled': 'Keine Datei gewählt. Die Kartenansicht wurde nicht gespeichert.',
    'save.card.failed': 'Kartenansicht nicht gespeichert: {reason}',
    'save.export.saved': 'Verlauf exportiert als {name}.',
    'save.export.cancelled': 'Keine Datei gewählt. Der Verlauf wurde nicht exportiert.',
    'save.export.failed': 'Verlauf nicht exportiert: {reason}',

    'map_check.letters_missing': {
      one: 'Der Buchstabe {list} hat keinen Code: Beim Verschlüsseln bleibt er, wie er ist.',
      other: 'Die Buchstaben {list} haben keinen Code: Beim Verschlüsseln bleiben sie, wie sie sind.',
    },
    'map_check.digits_missing': {
      one: 'Die Ziffer {list} hat keinen Code: Beim Verschlüsseln bleibt sie, wie sie ist, und beim Entschlüsseln kann sie als Anfang eines Codes gelesen werden.',
      other: 'Die Ziffern {list} haben keinen Code: Beim Verschlüsseln bleiben sie, wie sie sind, und beim Entschlüsseln können sie als Anfang eines Codes gelesen werden.',
    },
    'map_check.key_foreign': 'Der Schlüssel {key} gehört nicht zu A–Z und 0–9: Beim Verschlüsseln wird er nie verwendet, beim Entschlüsseln aber überall geschrieben, wo sein Code vorkommt.',
    'map_check.kind.number': 'eine Zahl',
    'map_check.kind.true': 'true',
    'map_check.kind.false': 'false',
    'map_check.kind.null': 'null',
    'map_check.kind.array': 'eine Liste',
    'map_check.kind.object': 'ein Objekt',
    'map_check.kind.other': 'kein Text',
    'map_check.code_nested': 'Der Code von {key} ist {kind}, kein Text: Mit dieser Karte lässt sich kein Text entschlüsseln, und Nachrichten mit {key} lassen sich nicht verschlüsseln.',
    'map_check.code_not_text': 'Der Code von {key} ist {kind}, kein Text: Nachrichten mit {key} lassen sich nicht verschlüsseln, und beim Entschlüsseln wird er nie gefunden.',
    'map_check.code_empty': 'Der Code von {key} ist leer: Beim Verschlüsseln fällt {key} aus dem Text weg.',
    'map_check.code_length': {
      one: 'Der Code von {key}, {code}, hat {count} Zeichen: Beim Entschlüsseln werden nur Codes mit 2 bis 4 Zeichen gefunden.',
      other: 'Der Code von {key}, {code}, hat {count} Zeichen: Beim Entschlüsseln werden nur Codes mit 2 bis 4 Zeichen gefunden.',
    },
    'map_check.code_characters': 'Der Code von {key}, {code}, enthält andere Zeichen als a–z und 0–9: Beim Entschlüsseln wird er vielleicht nicht gefunden, oder er wird in den Zeichen der Nachricht selbst gefunden.',
    'map_check.more_notes': {
      one: 'Zu den Einträgen nach den ersten {limit} gibt es {count} weiteren Hinweis der obigen Arten.',
      other: 'Zu den Einträgen nach den ersten {limit} gibt es {count} weitere Hinweise der obigen Arten.',
    },
    'map_check.code_shared': '{keys} haben denselben Code {code}: Beim Entschlüsseln ergibt er immer {last}.',
    'map_check.key_with_code': '{key}, {code}',
    'map_check.code_begins_one': 'Der Code von {key}, {code}, ist der Anfang des Codes von {other}: Wo beide passen, liest das Entschlüsseln {reads}.',
    'map_check.and_more': { one: '{list} und {count} weiterem', other: '{list} und {count} weiteren' },
    'map_check.code_begins_many': 'Der Code von {key}, {code}, ist der Anfang der Codes von {others}: Wo einer davon passt, liest das Entschlüsseln diesen und nicht {key}.',
    'map_check.card_code_not_text': 'Der Code von {key} ist kein Text.',
    'map_check.card_key_character': 'Ein Schlüssel enthält {character}, das eine Kartenansicht (SVG) nicht enthalten kann.',
    'map_check.card_code_character': 'Der Code von {key} enthält {character}, das eine Kartenansicht (SVG) nicht enthalten kann.',

    'zoom.done': 'Zoom {percent}.',
    'zoom.failed': 'Die Seite konnte nicht auf {percent} gezoomt werden.',

    'closing.title': 'Vestrane schließen?',
    'closing.map_unsaved': 'Die Karte ({fingerprint}) wurde nicht als Kartendatei gespeichert: Ohne sie lassen sich die damit verschlüsselten Nachrichten nicht entschlüsseln.',
    'closing.thread_unstored': 'Der Verlauf konnte nicht gespeichert werden: Die in diesem Fenster hinzugefügten Einträge gehen verloren.',
    'closing.save_map': 'Kartendatei speichern…',
    'closing.close_anyway': 'Trotzdem schließen',
    'closing.cancel': 'Abbrechen',
    'closing.stays_open': 'Das Fenster bleibt offen.',
    'closing.failed': 'Das Fenster konnte nicht geschlossen werden',
  },
});
