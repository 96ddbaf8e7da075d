// German (Deutsch).
// Status: complete — the whole page.
(function (catalogue) {
  if (typeof module === 'object' && module.exports) module.exports = catalogue;
  else (self.VestraneCatalogues = self.VestraneCatalogues || {})[catalogue.language] = catalogue;
})({
  language: 'de',
  name: 'Deutsch',
  dir: 'ltr',
  status: 'complete',
  messages: {
    'quote': '„{text}“',
    'list.more': '{head}, {item}',
    'list.last': '{head} und {item}',
    'list.long_separator': '; ',

    'language.label': 'Sprache',
    'language.system': 'Wie im System',
    'language.now': 'Sprache: {name}.',

    'reply.generate_failed': 'Die Karte konnte nicht erstellt werden: {description}',
    'reply.invalid_map': 'Die Karte ist kein gültiges JSON: {description}',
    'reply.encode_failed': 'Verschlüsseln fehlgeschlagen: {description}',
    'reply.decode_failed': 'Entschlüsseln fehlgeschlagen: {description}',
    'reply.load_failed': 'Die Datei konnte nicht geladen werden: {description}',
    'reply.read_failed': 'Die Datei konnte nicht gelesen werden: {description}',
    'reply.save_failed': 'Die Datei konnte nicht gespeichert werden: {description}',
    'reply.not_a_map': 'Die Datei enthält keine gültige Karte.',

    'reply.because': '{what}: {description}',
    'fault.json_end': 'unerwartetes Textende in Zeile {line}, Spalte {column}',
    'fault.quoted_character': '„{character}“',
    'fault.json_character': 'unerwartetes Zeichen {character} in Zeile {line}, Spalte {column}',
    'fault.json_number': 'ungültige Zahl in Zeile {line}, Spalte {column}',
    'fault.json_control': 'Steuerzeichen {character} in einer Zeichenkette in Zeile {line}, Spalte {column}',
    'fault.json_escape': 'ungültige Escape-Sequenz in einer Zeichenkette in Zeile {line}, Spalte {column}',
    'fault.json_unicode_escape': 'ungültige \\u-Escape-Sequenz in einer Zeichenkette in Zeile {line}, Spalte {column}',
    'fault.json_surrogate': 'einzelnes Surrogat {character} ohne Partner in Zeile {line}, Spalte {column}',
    'fault.json_depth': {
      one: 'mehr als {depth} Arrays und Objekte ineinander verschachtelt in Zeile {line}, Spalte {column}',
      other: 'mehr als {depth} Arrays und Objekte ineinander verschachtelt in Zeile {line}, Spalte {column}',
    },
    'fault.message_not_text': 'Die Nachricht ist kein Text',
    'fault.encoded_not_text': 'Der verschlüsselte Text ist kein Text',
    'fault.map_not_object': 'Die Karte ist kein JSON-Objekt',
    'fault.code_not_text': 'Der Code von „{key}“ ist kein Text',
    'fault.code_array': 'Der Code von „{key}“ ist ein Array',
    'fault.code_object': 'Der Code von „{key}“ ist ein Objekt',
    'fault.map_too_large': 'Die Datei ist größer als 1 MiB und damit viel zu groß für eine Kartendatei.',
    'fault.text_too_large': 'Die Datei ist größer als 1 MiB; mehr wird nicht auf einmal umgewandelt.',
    'fault.not_regular': 'Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder eine andere Spezialdatei.',
    'fault.not_utf8': 'Die Datei ist kein UTF-8-Text.',
    'fault.text_bom': 'Die Datei beginnt mit einer Byte-Order-Markierung; speichern Sie sie als UTF-8 ohne diese Markierung.',
    'fault.open_dialog': 'Der Dialog zum Öffnen konnte nicht angezeigt werden.',
    'fault.save_dialog': 'Der Dialog zum Speichern konnte nicht angezeigt werden.',
    'fault.os_missing': 'Datei oder Ordner nicht gefunden',
    'fault.os_denied': 'Zugriff verweigert',
    'fault.os_directory': 'Das ist ein Ordner',
    'fault.os_not_directory': 'Ein Teil des Pfads ist kein Ordner',
    'fault.os_loop': 'Zu viele symbolische Verknüpfungen hintereinander',
    'fault.os_name_too_long': 'Der Dateiname ist zu lang',
    'fault.thread_empty': 'Die Datei ist leer.',
    'fault.thread_bom': 'Die Datei beginnt mit einer Byte-Order-Markierung, die eine Verlaufsdatei nie hat.',
    'fault.thread_not_list': 'Die Datei enthält JSON, aber keine Liste von Verlaufseinträgen.',
    'fault.thread_not_json': 'Die Datei ist kein gültiges JSON ({fault}).',
    'fault.thread_unreadable': 'Die Datei konnte nicht gelesen werden ({fault}).',
    'fault.no_save_dialog': 'Der Dialog zum Speichern konnte nicht angezeigt werden',
    'fault.map_unreadable': 'Die Karte ließ sich nicht lesen',
    'fault.not_a_card': 'Die Karte lässt sich nicht als Kartenansicht zeichnen',

    'wording.bom': 'Die Datei beginnt mit einer Byte-Order-Markierung (BOM), die eine Kartendatei nicht haben darf. ' +
      'Speichern Sie sie erneut als UTF-8 ohne BOM',
    'wording.not_utf8': 'Die Datei ist kein UTF-8-Text und kann daher keine Kartendatei sein',
    'wording.call_failed': 'Der Aufruf an das Programm ist fehlgeschlagen: {message}',
    'wording.nothing_to_encode': 'Es gab nichts zu verschlüsseln.',
    'wording.nothing_to_decode': 'Es gab nichts zu entschlüsseln.',
    'wording.encoded': '{input} zu {output} verschlüsselt.',
    'wording.decoded': '{input} zu {output} entschlüsselt.',
    'wording.file_encoded': '{source} ({characters}) verschlüsselt und als {saved} gespeichert.',
    'wording.file_decoded': '{source} ({characters}) entschlüsselt und als {saved} gespeichert.',
    'wording.characters': { one: '{count} Zeichen', other: '{count} Zeichen' },

    'drop.nothing': 'Es wurde nichts abgelegt, was sich laden lässt. Nichts wurde geändert.',
    'drop.one_at_a_time': 'Legen Sie immer nur eine Kartendatei ab. Nichts wurde geändert.',
    'drop.card': 'Das ist eine Kartenansicht: ein Bild der Karte, das sich nicht laden lässt. Legen Sie stattdessen ' +
      'die dazu gespeicherte Kartendatei (.json) ab. Nichts wurde geändert.',
    'drop.not_a_map_file': 'Hier lässt sich nur eine Kartendatei (.json) laden. Nichts wurde geändert.',
    'drop.question_open': 'Beantworten Sie zuerst die offene Frage. Nichts wurde geändert.',

    'thread_notice.unreadable': 'Der gespeicherte Verlauf konnte nicht gelesen werden',
    'thread_notice.kept': 'Die Datei wurde unverändert als {name} im Datenordner des Programms aufbewahrt. Neue Einträge beginnen einen neuen Verlauf.',
    'thread_notice.not_kept': 'Die Datei konnte nicht beiseitegelegt werden, daher wird nichts darüber gespeichert: Neue Einträge bleiben in diesem Fenster.',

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
      one: 'Die Ziffer {list} hat keinen Code: Beim Verschlüsseln bleibt sie, wie sie ist, und beim ' +
        'Entschlüsseln kann sie als Anfang eines Codes gelesen werden.',
      other: 'Die Ziffern {list} haben keinen Code: Beim Verschlüsseln bleiben sie, wie sie sind, und beim ' +
        'Entschlüsseln können sie als Anfang eines Codes gelesen werden.',
    },
    'map_check.key_foreign': 'Der Schlüssel {key} gehört nicht zu A–Z und 0–9: Beim Verschlüsseln wird er nie verwendet, beim ' +
      'Entschlüsseln aber überall geschrieben, wo sein Code vorkommt.',
    'map_check.kind.number': 'eine Zahl',
    'map_check.kind.true': 'true',
    'map_check.kind.false': 'false',
    'map_check.kind.null': 'null',
    'map_check.kind.array': 'eine Liste',
    'map_check.kind.object': 'ein Objekt',
    'map_check.kind.other': 'kein Text',
    'map_check.code_nested': 'Der Code von {key} ist {kind}, kein Text: Mit dieser Karte lässt sich kein Text entschlüsseln, und ' +
      'Nachrichten mit {key} lassen sich nicht verschlüsseln.',
    'map_check.code_not_text': 'Der Code von {key} ist {kind}, kein Text: Nachrichten mit {key} lassen sich nicht verschlüsseln, und ' +
      'beim Entschlüsseln wird er nie gefunden.',
    'map_check.code_empty': 'Der Code von {key} ist leer: Beim Verschlüsseln fällt {key} aus dem Text weg.',
    'map_check.code_length': {
      one: 'Der Code von {key}, {code}, hat {count} Zeichen: Beim Entschlüsseln werden nur Codes mit 2 bis 4 Zeichen gefunden.',
      other: 'Der Code von {key}, {code}, hat {count} Zeichen: Beim Entschlüsseln werden nur Codes mit 2 bis 4 Zeichen gefunden.',
    },
    'map_check.code_characters': 'Der Code von {key}, {code}, enthält andere Zeichen als a–z und 0–9: Beim Entschlüsseln wird er ' +
      'vielleicht nicht gefunden, oder er wird in den Zeichen der Nachricht selbst gefunden.',
    'map_check.more_notes': {
      one: 'Zu den Einträgen nach den ersten {limit} gibt es {count} weiteren Hinweis der obigen Arten.',
      other: 'Zu den Einträgen nach den ersten {limit} gibt es {count} weitere Hinweise der obigen Arten.',
    },
    'map_check.code_shared': '{keys} haben denselben Code {code}: Beim Entschlüsseln ergibt er immer {last}.',
    'map_check.key_with_code': '{key}, {code}',
    'map_check.code_begins_one': 'Der Code von {key}, {code}, ist der Anfang des Codes von {other}: Wo beide passen, liest das Entschlüsseln {reads}.',
    'map_check.and_more': { one: '{list} und {count} weiterem', other: '{list} und {count} weiteren' },
    'map_check.code_begins_many': 'Der Code von {key}, {code}, ist der Anfang der Codes von {others}: Wo einer davon passt, liest das ' +
      'Entschlüsseln diesen und nicht {key}.',
    'map_check.card_code_not_text': 'Der Code von {key} ist kein Text.',
    'map_check.card_key_character': 'Ein Schlüssel enthält {character}, das eine Kartenansicht (SVG) nicht enthalten kann.',
    'map_check.card_code_character': 'Der Code von {key} enthält {character}, das eine Kartenansicht (SVG) nicht enthalten kann.',

    'zoom.done': 'Zoom {percent}.',
    'zoom.failed': 'Die Seite konnte nicht auf {percent} gezoomt werden.',

    'closing.title': 'Vestrane schließen?',
    'closing.map_unsaved': 'Die Karte ({fingerprint}) wurde nicht als Kartendatei gespeichert: Ohne sie lassen sich die damit ' +
      'verschlüsselten Nachrichten nicht entschlüsseln.',
    'closing.thread_unstored': 'Der Verlauf konnte nicht gespeichert werden: Die in diesem Fenster hinzugefügten Einträge gehen verloren.',
    'closing.save_map': 'Kartendatei speichern…',
    'closing.close_anyway': 'Trotzdem schließen',
    'closing.cancel': 'Abbrechen',
    'closing.stays_open': 'Das Fenster bleibt offen.',
    'closing.failed': 'Das Fenster konnte nicht geschlossen werden',

    'search.count': '{shown} von {all}',

    'privacy.none_keep': 'Kein Eintrag im Verlauf behält eine Nachricht.',
    'privacy.some_keep': {
      one: '{count} Eintrag behält seine Nachricht im Verlauf.',
      other: '{count} Einträge behalten ihre Nachricht im Verlauf.',
    },

    'about.version_unknown': 'unbekannt',
    'about.folder_default': 'der Ordner .vestrane in Ihrem Persönlichen Ordner',

    'key_sheet.title': 'Vestrane-Chiffrierkarte',
    'key_sheet.warning': 'Diese Karte ist Ihr EINZIGER Schlüssel. Bewahren Sie sie sicher auf.',
    'key_sheet.date': '{day}. {month} {year}',
    'key_sheet.no_entries': 'Diese Karte hat keine Einträge, es gibt also keinen Schlüssel zu drucken.',
    'key_sheet.too_many': {
      one: 'Diese Karte hat {count} Eintrag; ein Schlüsselblatt fasst höchstens {most}. Speichern Sie stattdessen die Kartendatei.',
      other: 'Diese Karte hat {count} Einträge; ein Schlüsselblatt fasst höchstens {most}. Speichern Sie stattdessen die Kartendatei.',
    },

    'thread.encoded': 'Verschlüsselt',
    'thread.decoded': 'Entschlüsselt',
    'thread.not_a_list': 'der gespeicherte Verlauf ist keine Liste',

    'export.title': 'Verlauf von Vestrane Desktop',
    'export.exported': { one: 'Exportiert am {time}, {count} Eintrag.', other: 'Exportiert am {time}, {count} Einträge.' },
    'export.unknown': '{number}. Ein Eintrag in einer Form, die diese Version nicht kennt:',
    'export.heading.encode.full': '{number}. Verschlüsselt (Nachricht und Ergebnis) am {time} mit der Karte {map}',
    'export.heading.encode.encoded_only': '{number}. Verschlüsselt (nur verschlüsselter Text) am {time} mit der Karte {map}',
    'export.heading.decode.full': '{number}. Entschlüsselt (Nachricht und Ergebnis) am {time} mit der Karte {map}',
    'export.heading.decode.encoded_only': '{number}. Entschlüsselt (nur verschlüsselter Text) am {time} mit der Karte {map}',
    'export.message': 'Nachricht:',
    'export.encoded_text': 'Verschlüsselter Text:',
    'export.message_not_kept': 'Nachricht: nicht aufbewahrt; entschlüsseln Sie den verschlüsselten Text mit der Karte {map}.',
    'export.empty': 'Der Verlauf ist leer.',

    'entry_name.unknown.entry': 'Eintrag {number}, in einer Form, die diese Version nicht kennt',
    'entry_name.unknown.delete': 'Eintrag {number} löschen, in einer Form, die diese Version nicht kennt',
    'entry_name.encode.entry': 'Eintrag {number}, verschlüsselt um {when}',
    'entry_name.encode.entry_encoded_only': 'Eintrag {number}, verschlüsselt um {when}, nur verschlüsselter Text',
    'entry_name.encode.copy_output': 'Ergebnis von Eintrag {number} kopieren, verschlüsselt um {when}',
    'entry_name.encode.copy_encoded': 'Verschlüsselten Text von Eintrag {number} kopieren, verschlüsselt um {when}',
    'entry_name.encode.delete': 'Eintrag {number} löschen, verschlüsselt um {when}',
    'entry_name.encode.decode': 'Eintrag {number} entschlüsseln, verschlüsselt um {when}',
    'entry_name.decode.entry': 'Eintrag {number}, entschlüsselt um {when}',
    'entry_name.decode.entry_encoded_only': 'Eintrag {number}, entschlüsselt um {when}, nur verschlüsselter Text',
    'entry_name.decode.copy_output': 'Ergebnis von Eintrag {number} kopieren, entschlüsselt um {when}',
    'entry_name.decode.copy_encoded': 'Verschlüsselten Text von Eintrag {number} kopieren, entschlüsselt um {when}',
    'entry_name.decode.delete': 'Eintrag {number} löschen, entschlüsselt um {when}',
    'entry_name.decode.decode': 'Eintrag {number} entschlüsseln, entschlüsselt um {when}',

    'undo.cleared': { one: 'Verlauf geleert ({count} Eintrag).', other: 'Verlauf geleert ({count} Einträge).' },
    'undo.entry_deleted': 'Eintrag gelöscht.',
    'undo.deleted': { one: '{count} Eintrag gelöscht.', other: '{count} Einträge gelöscht.' },

    'app.title': 'Vestrane Desktop',

    'map.kept': 'Diese Karte ist in einer Kartendatei gespeichert.',
    'map.card_only': 'Ihre Kartenansicht ist gespeichert, aber eine Kartenansicht ist ein Bild und lässt sich nicht wieder ' +
      'laden: Speichern Sie auch die Kartendatei.',
    'map.not_saved': 'Diese Karte ist noch nicht gespeichert.',
    'map.fingerprint_hint': 'Dieselbe Karte zeigt immer denselben Fingerabdruck: Vergleichen Sie ihn mit dem Ihres Gegenübers.',
    'map.cell_code': 'Code',
    'map.cell_see_notes': '(siehe die Hinweise unter der Karte)',
    'map.more_cells': { one: '+{count} weiterer', other: '+{count} weitere' },
    'map.grid_name': { one: 'Karteneinträge, {count}, Zeichen und Code', other: 'Karteneinträge, {count}, Zeichen und Code' },
    'map.check_empty': 'Diese Karte hat keine Einträge: Beim Verschlüsseln bleibt jedes Zeichen, wie es ist.',
    'map.check_title': 'Diese Karte ist nicht wie eine erzeugte aufgebaut. Entschlüsselter Text kann aus diesen Gründen von der Nachricht abweichen:',
    'map.more_notes': { one: 'und {count} weiterer Hinweis derselben Art.', other: 'und {count} weitere Hinweise derselben Arten.' },

    'message.no_map': 'Erstellen oder laden Sie zuerst eine Karte.',
    'message.no_text': 'Tippen oder fügen Sie zuerst einen Text ein.',
    'message.output_stale': 'Das Ergebnis ist noch nicht aktuell; diese Knöpfe aktualisieren es zuerst.',
    'message.no_map_yet': 'Es gibt noch keine Karte: Erstellen Sie eine neue Karte oder laden Sie zuerst eine Kartendatei.',
    'message.not_text_reply': 'das Programm hat mit etwas anderem als Text geantwortet',
    'message.changed_meanwhile': 'Der Text hat sich während der Umwandlung geändert: Versuchen Sie es noch einmal.',
    'offer.plain': 'Das sieht aus wie eine normale Nachricht.',
    'offer.plain_button': 'Stattdessen verschlüsseln',
    'offer.cipher': 'Das sieht aus wie verschlüsselter Text dieser Karte.',
    'offer.cipher_button': 'Stattdessen entschlüsseln',
    'offer.capitals': 'Das sieht aus wie verschlüsselter Text mit Großbuchstaben.',
    'offer.capitals_button': 'In Kleinbuchstaben entschlüsseln',

    'store.failed': 'Verlauf nicht gespeichert: {reason}. Ihre Einträge bleiben in diesem Fenster; sie werden mit der nächsten Änderung gespeichert.',
    'store.not_written': 'Verlauf nicht gespeichert: Die Verlaufsdatei konnte nicht geschrieben werden. Ihre Einträge bleiben ' +
      'in diesem Fenster; sie werden mit der nächsten Änderung gespeichert.',

    'message.encode.doing': 'Verschlüsseln…',
    'message.decode.doing': 'Entschlüsseln…',
    'message.encode.output': 'Verschlüsselt',
    'message.decode.output': 'Entschlüsselt',
    'message.encode.stale': 'Das Ergebnis stammt von einem früheren Text, einer anderen Richtung oder Karte: „Kopieren“, „Als ' +
      'Eingabe“ und „In den Verlauf“ verschlüsseln den Text zuerst.',
    'message.decode.stale': 'Das Ergebnis stammt von einem früheren Text, einer anderen Richtung oder Karte: „Kopieren“, „Als ' +
      'Eingabe“ und „In den Verlauf“ entschlüsseln den Text zuerst.',
    'message.live_no_map': 'Erstellen oder laden Sie eine Karte, um zu ver- und entschlüsseln.',
    'message.encode.live_off': 'Live-Ergebnis ist aus: Drücken Sie Verschlüsseln.',
    'message.decode.live_off': 'Live-Ergebnis ist aus: Drücken Sie Entschlüsseln.',
    'message.encode.live_waits': 'Bei so langen Texten wartet das Live-Ergebnis: Drücken Sie Verschlüsseln.',
    'message.decode.live_waits': 'Bei so langen Texten wartet das Live-Ergebnis: Drücken Sie Entschlüsseln.',
    'message.encode.live_on': 'Live: Während Sie tippen, wird der Text verschlüsselt.',
    'message.decode.live_on': 'Live: Während Sie tippen, wird der Text entschlüsselt.',
    'message.output_placeholder': 'Hier erscheint der ver- oder entschlüsselte Text.',
    'message.result_empty': 'Das Ergebnis ist leer.',
    'message.output_preview': {
      one: 'Angezeigt werden die ersten {shown} von {count} Zeichen. „Kopieren“, „Als Eingabe“ und „In den Verlauf“ nehmen den ganzen Text.',
      other: 'Angezeigt werden die ersten {shown} von {count} Zeichen. „Kopieren“, „Als Eingabe“ und „In den Verlauf“ nehmen den ganzen Text.',
    },
    'message.output_too_long': 'Dieses Ergebnis ist zu lang, um es Code für Code zu zeigen.',
    'message.output_no_pieces': 'Dieses Ergebnis lässt sich nicht Code für Code zeigen.',
    'message.inspect_encoded': 'Jeder schattierte Block ist ein Code: Zeigen Sie darauf oder nutzen Sie ← →, um sein Zeichen zu sehen.',
    'message.inspect_decoded': 'Zeigen Sie auf ein Zeichen oder nutzen Sie ← →, um seinen Code zu sehen.',
    'message.no_codes': 'Im Text wurden keine Codes dieser Karte gefunden.',
    'message.code_stands_for': '„{code}“ steht für „{key}“ ({number} von {all})',
    'message.read_from_code': '„{key}“ wurde aus dem Code „{code}“ gelesen ({number} von {all})',
    'message.encode.type_first': 'Tippen oder fügen Sie einen Text ein, der verschlüsselt werden soll.',
    'message.decode.type_first': 'Tippen oder fügen Sie einen Text ein, der entschlüsselt werden soll.',
    'message.encode.not_done': 'Der Text wurde nicht verschlüsselt',
    'message.decode.not_done': 'Der Text wurde nicht entschlüsselt',
    'message.copied': 'Ergebnis kopiert.',
    'message.copy_failed': 'Das Ergebnis konnte nicht kopiert werden. Markieren Sie es und drücken Sie {key_ctrl}+C.',
    'message.held': {
      one: 'Dieser Text hat {count} Zeichen; das Feld zeigt die ersten {shown}. Jede Aktion nimmt den ganzen Text; Entf leert ihn.',
      other: 'Dieser Text hat {count} Zeichen; das Feld zeigt die ersten {shown}. Jede Aktion nimmt den ganzen Text; Entf leert ihn.',
    },
    'message.paste_ignored': 'Ein zweites Einfügen, bevor das erste zu sehen war, wurde ignoriert.',
    'message.pasted': { one: '{count} Zeichen eingefügt.', other: '{count} Zeichen eingefügt.' },
    'message.pasted_one_ignored': {
      one: '{count} Zeichen eingefügt. Ein zweites Einfügen, bevor das erste zu sehen war, wurde ignoriert.',
      other: '{count} Zeichen eingefügt. Ein zweites Einfügen, bevor das erste zu sehen war, wurde ignoriert.',
    },
    'message.pasting': { one: '{count} Zeichen werden eingefügt…', other: '{count} Zeichen werden eingefügt…' },
    'message.held_cleared': 'Der lange Text wurde geleert.',
    'message.already_in_thread': 'Diese Ausgabe ist schon der neueste Eintrag im Verlauf.',
    'message.held_typing': 'Das Feld zeigt einen Teil eines langen Textes: Drücken Sie Entf, um ihn zu leeren, oder fügen Sie etwas ein, um ihn zu ergänzen.',
    'message.encode.output_is_input': 'Das Ergebnis ist jetzt die Eingabe und wird verschlüsselt.',
    'message.decode.output_is_input': 'Das Ergebnis ist jetzt die Eingabe und wird entschlüsselt.',
    'message.live_turned_on': 'Live-Ergebnis ist an.',
    'message.live_turned_off': 'Live-Ergebnis ist aus.',
    'message.now_lower_case': 'Der Text wird jetzt in Kleinbuchstaben entschlüsselt.',
    'message.encode.now': 'Jetzt wird verschlüsselt.',
    'message.decode.now': 'Jetzt wird entschlüsselt.',

    'thread.empty_all': 'Noch keine Einträge. Nach dem Ver- oder Entschlüsseln bewahrt „In den Verlauf“ die Nachricht und ihr ' +
      'Ergebnis hier auf, auch nach einem Neustart.',
    'thread.empty_encoded_only': 'Noch keine Einträge. Nach dem Ver- oder Entschlüsseln bewahrt „In den Verlauf“ den verschlüsselten ' +
      'Text hier auf, auch nach einem Neustart; die Nachricht wird nicht aufbewahrt.',
    'thread.show_earlier': 'Frühere Einträge zeigen',
    'thread.show_later': 'Spätere Einträge zeigen',
    'thread.none_of_map_match': 'Kein Eintrag dieser Karte passt zur Suche.',
    'thread.none_of_map': 'Diese Karte hat keine Einträge im Verlauf.',
    'thread.none_match': 'Kein Eintrag passt zur Suche.',
    'thread.other': 'Andere',
    'thread.unknown_entry': 'Ein Eintrag in einer Form, die diese Version nicht kennt; er wird aufbewahrt, wie er ist.',
    'thread.copy': 'Kopieren',
    'thread.delete': 'Löschen',
    'thread.decode': 'Entschlüsseln',
    'thread.hide': 'Ausblenden',
    'thread.message': 'Nachricht',
    'thread.encoded_text': 'Verschlüsselter Text',
    'thread.empty_text': '(leer)',
    'thread.text_in_all': {
      one: '{count} Zeichen insgesamt; Kopieren und Exportieren nehmen den ganzen Text.',
      other: '{count} Zeichen insgesamt; Kopieren und Exportieren nehmen den ganzen Text.',
    },
    'thread.map_label': 'Karte',
    'thread.map_other': 'Fingerabdruck der verwendeten Karte: nicht die aktuelle Karte',
    'thread.map_used': 'Fingerabdruck der verwendeten Karte',
    'thread.kept_encoded_shown': 'Nur der verschlüsselte Text wird aufbewahrt; die Nachricht wird angezeigt, nicht aufbewahrt.',
    'thread.kept_encoded_decode': 'Nur der verschlüsselte Text wird aufbewahrt; Entschlüsseln zeigt die Nachricht.',
    'thread.kept_encoded_needs_map': 'Nur der verschlüsselte Text wird aufbewahrt; zum Entschlüsseln braucht es die Karte {map}.',
    'thread.undo_brings_it': '{done} Rückgängig holt ihn zurück.',
    'thread.undo_brings_them': '{done} Rückgängig holt sie zurück.',
    'thread.entry_back': 'Der Eintrag ist wieder da.',
    'thread.entries_back': { one: '{count} Eintrag ist wieder da.', other: '{count} Einträge sind wieder da.' },
    'thread.copied_encoded': 'Verschlüsselter Text des Eintrags kopiert.',
    'thread.copied_output': 'Ergebnis des Eintrags kopiert.',
    'thread.copy_failed': 'Der Eintrag konnte nicht kopiert werden.',
    'thread.message_shown': 'Die Nachricht des Eintrags wird angezeigt; sie wird nicht aufbewahrt.',
    'thread.all_shown': { one: '{count} Eintrag angezeigt.', other: 'Alle {count} Einträge angezeigt.' },
    'thread.none_of_matches': { one: 'Keiner von {count} Eintrag passt.', other: 'Keiner von {count} Einträgen passt.' },
    'thread.some_shown': { one: '{shown} von {count} Eintrag angezeigt.', other: '{shown} von {count} Einträgen angezeigt.' },

    'sentences.two': '{first} {second}',
    'busy.making_map': 'Karte wird erstellt…',
    'busy.loading': 'Wird geladen…',
    'busy.saving': 'Wird gespeichert…',
    'busy.printing': 'Wird gedruckt…',
    'busy.exporting': 'Wird exportiert…',
    'busy.encoding_file': 'Datei wird verschlüsselt…',
    'busy.decoding_file': 'Datei wird entschlüsselt…',

    'app.ready': 'Bereit. Erstellen Sie eine neue Karte oder laden Sie eine Kartendatei, um zu beginnen.',
    'app.page_fault': 'In der Seite ist etwas schiefgegangen: {reason}',
    'app.folder_opens': 'Der Datenordner öffnet sich in der Dateiverwaltung.',
    'app.folder_failed': 'Der Datenordner konnte nicht geöffnet werden. Es ist der Ordner .vestrane in Ihrem Persönlichen Ordner.',
    'app.map_unchanged': 'Die aktuelle Karte ist unverändert.',
    'app.nothing_changed': 'Nichts wurde geändert.',
    'app.map_unreadable': 'Das Programm hat eine Karte geschickt, die sich nicht lesen lässt.',
    'app.map_kept': 'Die aktuelle Karte bleibt.',
    'app.no_new_map': 'Es wurde keine neue Karte erstellt',
    'app.new_map_made': 'Neue Karte erstellt, Fingerabdruck {fingerprint}. Speichern Sie die Kartendatei, bevor Sie Nachrichten teilen.',
    'app.map_not_loaded': 'Die Kartendatei wurde nicht geladen',
    'app.no_file_chosen': 'Keine Datei gewählt.',
    'app.drop_unreadable': 'Das abgelegte Objekt ließ sich nicht als Kartendatei lesen.',
    'app.load_not_map': 'Das Programm hat auf das Laden mit etwas anderem als einer Karte geantwortet.',
    'app.map_loaded': 'Karte geladen, Fingerabdruck {fingerprint}.',
    'app.map_loaded_unusual': 'Karte geladen, Fingerabdruck {fingerprint}. Sie ist nicht wie eine erzeugte Karte aufgebaut: Siehe die Hinweise unter der Karte.',
    'app.no_card': 'Diese Karte lässt sich nicht als Kartenansicht zeichnen: {problem} Speichern Sie stattdessen die Kartendatei.',
    'app.card_saved': 'Kartenansicht gespeichert.',
    'app.card_is_picture': 'Eine Kartenansicht ist ein Bild der Karte: Bewahren Sie auch die Kartendatei auf, um die Karte wieder zu laden.',
    'app.card_not_saved_either': 'Kartenansicht nicht gespeichert (abgebrochen, oder die Datei konnte nicht geschrieben werden).',
    'app.card_not_saved': 'Kartenansicht nicht gespeichert',
    'app.map_saved': 'Kartendatei gespeichert.',
    'app.map_not_saved_either': 'Kartendatei nicht gespeichert (abgebrochen, oder die Datei konnte nicht geschrieben werden).',
    'app.map_not_saved': 'Kartendatei nicht gespeichert',
    'app.nothing_to_print': 'Es gibt keine Karte zum Drucken. Erstellen Sie zuerst eine neue Karte oder laden Sie eine Kartendatei.',
    'app.not_printed': 'Es wurde nichts gedruckt.',
    'app.printed': 'Druckdialog geschlossen. Ein gedruckter Schlüssel ist so geheim wie die Kartendatei: Bewahren Sie das Papier sicher auf.',
    'app.cannot_print': 'Das Schlüsselblatt konnte nicht gedruckt werden: Dieses Fenster kann nicht drucken.',
    'app.print_failed': 'Das Schlüsselblatt wurde nicht gedruckt',
    'app.file_not_encoded': 'Die Datei wurde nicht verschlüsselt',
    'app.file_not_decoded': 'Die Datei wurde nicht entschlüsselt',
    'app.nothing_saved': 'Es wurde nichts gespeichert.',
    'app.not_a_summary': 'Das Programm hat mit etwas anderem als einer Zusammenfassung der Datei geantwortet.',
    'app.thread_unreadable': 'Der gespeicherte Verlauf konnte nicht gelesen werden, daher wird vorerst nichts gespeichert: Neue ' +
      'Einträge bleiben in diesem Fenster.',
    'app.added': { one: 'Zum Verlauf hinzugefügt ({count} Eintrag).', other: 'Zum Verlauf hinzugefügt ({count} Einträge).' },
    'app.thread_kept': 'Der Verlauf bleibt.',
    'app.thread_cleared': 'Verlauf geleert. Rückgängig holt die Einträge zurück.',
    'app.entry_not_decoded': 'Der Eintrag wurde nicht entschlüsselt',
    'app.exported': 'Verlauf exportiert.',
    'app.export_no_file': 'Verlauf nicht exportiert: Es wurde keine Datei gewählt.',
    'app.export_failed': 'Verlauf nicht exportiert',

    'replace.title': 'Die ungespeicherte Karte ersetzen?',
    'replace.text': 'Die aktuelle Karte ({fingerprint}) wurde nicht als Kartendatei gespeichert. Damit verschlüsselte ' +
      'Nachrichten lassen sich ohne sie nicht entschlüsseln. {question}',
    'replace.ok': 'Karte ersetzen',
    'replace.save': 'Kartendatei speichern…',
    'replace.cancel': 'Aktuelle Karte behalten',
    'replace.new_map': 'Trotzdem eine neue Karte erstellen?',
    'replace.load': 'Trotzdem die Karte aus der Datei laden?',
    'replace.load_dropped': 'Trotzdem die Karte aus der abgelegten Datei laden?',

    'clear.title': 'Den ganzen Verlauf leeren?',
    'clear.text': {
      one: '{count} Eintrag wird gelöscht. Exportieren Sie den Verlauf vorher, wenn Sie eine Kopie behalten möchten.',
      other: 'Alle {count} Einträge werden gelöscht. Exportieren Sie den Verlauf vorher, wenn Sie eine Kopie behalten möchten.',
    },
    'clear.text_both': 'Beide Einträge werden gelöscht. Exportieren Sie den Verlauf vorher, wenn Sie eine Kopie behalten möchten.',
    'clear.ok': 'Verlauf leeren',
    'clear.cancel': 'Einträge behalten',

    'privacy.now_encoded_only': 'Neue Einträge behalten nur den verschlüsselten Text; die Nachricht wird nicht gespeichert.',
    'privacy.now_all': 'Neue Einträge behalten die Nachricht und ihr Ergebnis.',
    'privacy.nothing_to_change': 'Kein Eintrag behält eine Nachricht: Es gibt nichts zu ändern.',
    'privacy.convert_title': 'Nur den verschlüsselten Text behalten?',
    'privacy.convert_text': {
      one: '{count} Eintrag verliert seine Klartext-Nachricht; nur der verschlüsselte Text, die Zeit und der ' +
        'Fingerabdruck der Karte bleiben. Das lässt sich nicht rückgängig machen: Die Nachricht kommt nur ' +
        'durch Entschlüsseln mit der Karte zurück. Exportieren Sie den Verlauf vorher, wenn Sie eine Kopie ' +
        'möchten.',
      other: '{count} Einträge verlieren ihre Klartext-Nachricht; nur der verschlüsselte Text, die Zeit und der ' +
        'Fingerabdruck der Karte bleiben. Das lässt sich nicht rückgängig machen: Die Nachricht kommt nur ' +
        'durch Entschlüsseln mit der Karte zurück. Exportieren Sie den Verlauf vorher, wenn Sie eine Kopie ' +
        'möchten.',
    },
    'privacy.convert_ok': 'Nur verschlüsselten Text behalten',
    'privacy.convert_cancel': 'Nachrichten behalten',
    'privacy.convert_cancelled': 'Die Einträge bleiben, wie sie waren.',
    'privacy.converted': { one: '{count} Eintrag behält jetzt nur den verschlüsselten Text.', other: '{count} Einträge behalten jetzt nur den verschlüsselten Text.' },

    'host.not_connected': 'das Desktop-Programm ist nicht mit dieser Seite verbunden',
    'host.not_offered': 'diese Version des Programms bietet „{operation}“ nicht an',

    'dialog.load_map': 'Kartendatei laden',
    'dialog.save_map': 'Kartendatei speichern',
    'dialog.save_card': 'Kartenansicht speichern',
    'dialog.export_thread': 'Verlauf exportieren',
    'dialog.encode_file': 'Datei verschlüsseln',
    'dialog.decode_file': 'Datei entschlüsseln',
    'dialog.save_encoded': 'Verschlüsselte Datei speichern',
    'dialog.save_decoded': 'Entschlüsselte Datei speichern',
    'dialog.text_files': 'Textdateien',
    'dialog.json_files': 'JSON-Dateien',
    'dialog.svg_files': 'SVG-Dateien',

    'ui.skip': 'Zur Nachricht springen',
    'ui.tagline': 'Chiffrierkarten und Nachrichten, ganz auf diesem Computer.',
    'ui.map_heading': 'Chiffrierkarte',
    'ui.fingerprint': 'Fingerabdruck',
    'ui.new_map': 'Neue Karte',
    'ui.load_map': 'Kartendatei laden…',
    'ui.save_card': 'Kartenansicht speichern…',
    'ui.save_map': 'Kartendatei speichern…',
    'ui.print_key': 'Schlüssel drucken…',
    'ui.no_map': 'Noch keine Karte',
    'ui.no_map_text': 'Erstellen Sie eine neue Karte oder laden Sie eine Kartendatei, die Sie oder Ihr Gegenüber ' +
      'gespeichert haben. Sie beide brauchen dieselbe Karte.',
    'ui.reminder': 'Die Karte ist der einzige Schlüssel zu den damit verschlüsselten Nachrichten: Wer sie hat, kann sie lesen, und ohne sie ' +
      'lassen sie sich nicht entschlüsseln. Speichern Sie sie und bewahren Sie sie sicher auf.',
    'ui.drop_zone': 'Legen Sie die Kartendatei (.json) hier ab, um sie zu laden',
    'ui.message_heading': 'Nachricht',
    'ui.input_label': 'Ihr Text',
    'ui.input_label_short': 'Text',
    'ui.encode_file': 'Datei verschlüsseln…',
    'ui.decode_file': 'Datei entschlüsseln…',
    'ui.encode': 'Verschlüsseln',
    'ui.decode': 'Entschlüsseln',
    'ui.live_output': 'Live',
    'ui.switch': 'Wechseln',
    'ui.working': 'In Arbeit…',
    'ui.copy': 'Kopieren',
    'ui.use_output': 'Als Eingabe',
    'ui.add_to_thread': 'In den Verlauf',
    'ui.inspector': 'Zeigen Sie auf einen Code oder ein Zeichen im Ergebnis, um zu sehen, wofür es steht; im Ergebnis gehen ← und → sie der Reihe nach durch.',
    'ui.thread_heading': 'Verlauf',
    'ui.export_thread': 'Exportieren…',
    'ui.clear_thread': 'Leeren…',
    'ui.only_map': 'Nur diese Karte',
    'ui.oldest': 'Älteste',
    'ui.newest': 'Neueste',
    'ui.try_again': 'Erneut versuchen',
    'ui.show_in_folder': 'Im Ordner zeigen',
    'ui.dismiss': 'Schließen',
    'ui.undo': 'Rückgängig',
    'ui.thread_privacy': 'Verlauf und Privatsphäre',
    'ui.help': 'Hilfe',
    'ui.shortcuts': 'Tastenkürzel',
    'keys.copy': 'Ergebnis kopieren',
    'keys.new_map': 'Neue Karte',
    'keys.load_map': 'Kartendatei laden',
    'keys.save_map': 'Kartendatei speichern',
    'keys.save_card': 'Kartenansicht speichern',
    'keys.print': 'Schlüssel drucken',
    'keys.or': 'oder',
    'keys.close': 'Fenster schließen',
    'keys.step': 'Im Ergebnis: durch die Codes gehen',
    'keys.undo': 'Außerhalb der Nachricht: Löschen oder Leeren im Verlauf rückgängig machen',
    'keys.search': 'Im Verlauf suchen (<kbd>{key_esc}</kbd> leert die Suche)',
    'keys.zoom': 'Vergrößern, verkleinern, zurücksetzen',
    'keys.tab': 'Zwischen Bedienelementen wechseln',
    'key.ctrl': 'Strg',
    'key.shift': 'Umschalt',
    'key.enter': 'Eingabe',
    'key.esc': 'Esc',
    'key.tab': 'Tab',
    'key.f1': 'F1',
    'ui.about': 'Über',
    'ui.close': 'Schließen',
    'help.make': 'Eine Karte erstellen',
    'help.make_text': 'Drücken Sie <b>Neue Karte</b>. Jeder der Buchstaben A–Z und jede der Ziffern 0–9 bekommt einen ' +
      'zufälligen Code aus zwei bis vier Buchstaben und Ziffern. Speichern Sie sie gleich mit ' +
      '<b>Kartendatei speichern…</b>: Die Karte ist der einzige Schlüssel zu Ihren Nachrichten, und das ' +
      'Programm behält keine Kopie davon.',
    'help.share': 'Weitergeben',
    'help.share_text': 'Geben Sie Ihrem Gegenüber die Kartendatei auf einem Weg, dem Sie vertrauen. Es öffnet sie mit ' +
      '<b>Kartendatei laden…</b> oder legt sie auf dem Fenster ab. <b>Kartenansicht speichern…</b> ' +
      'speichert ein Bild der Karte zum Ansehen; nur die Kartendatei lässt sich wieder laden. <b>Schlüssel ' +
      'drucken…</b> druckt die Codes mit dem Fingerabdruck, dem Datum und einer Beschriftung Ihrer Wahl auf ' +
      'eine schlichte Seite, um sie auf Papier zu übergeben; das Papier ist so geheim wie die Kartendatei ' +
      'und lässt sich wie die Kartenansicht nicht wieder laden.',
    'help.share_check': 'Vergleichen Sie dann gemeinsam den <b>Fingerabdruck</b> neben der Karte: Lesen Sie ihn am Telefon ' +
      'oder persönlich vor, nicht in der Nachricht, mit der die Datei kam. Dieselbe Karte ergibt immer ' +
      'denselben Fingerabdruck; stimmen Ihre überein, haben Sie dieselbe Karte, und niemand hat sie ' +
      'unterwegs verändert. Wer die Karte erstellt hat, verrät der Fingerabdruck nicht.',
    'help.encode': 'Verschlüsseln',
    'help.encode_text': 'Tippen oder fügen Sie die Nachricht ein und drücken Sie <b>Verschlüsseln</b>. Buchstaben werden zu ' +
      'Großbuchstaben, jeder Buchstabe und jede Ziffer wird zu ihrem Code, und alles andere (Leerzeichen, ' +
      'Satzzeichen, andere Zeichen) wird übernommen, wie es ist. <b>Kopieren</b> Sie den verschlüsselten ' +
      'Text und senden Sie ihn, wie Sie möchten. Für eine ganze Textdatei drücken Sie <b>Datei ' +
      'verschlüsseln…</b>: Wählen Sie die Datei und dann, wo der verschlüsselte Text gespeichert werden ' +
      'soll.',
    'help.decode': 'Entschlüsseln',
    'help.decode_text': 'Laden Sie die Karte, mit der der Text verschlüsselt wurde, fügen Sie den verschlüsselten Text ein ' +
      'und drücken Sie <b>Entschlüsseln</b>. Nur diese Karte gibt die Nachricht zurück; eine andere Karte ' +
      'ergibt Unsinn. <b>Datei entschlüsseln…</b> tut dasselbe für eine verschlüsselte Textdatei.',
    'help.thread': 'Der Verlauf',
    'help.thread_text': '<b>In den Verlauf</b> bewahrt die Nachricht, ihr Ergebnis, die Zeit und den Fingerabdruck der Karte ' +
      'auf. Der Verlauf wird nach jeder Änderung im Datenordner gespeichert und ist beim nächsten Start ' +
      'wieder da. <b>Löschen</b> und <b>Leeren…</b> lassen sich eine Weile mit <b>Rückgängig</b> ' +
      'zurücknehmen; <b>Exportieren…</b> schreibt den Verlauf als Textdatei.',
    'help.thread_privacy': '<b>Verlauf und Privatsphäre</b> (in der Statusleiste) legt fest, was der Verlauf aufbewahrt: die ' +
      'Nachricht und ihr Ergebnis oder nur den verschlüsselten Text. Ein Eintrag, der nur den ' +
      'verschlüsselten Text behält, zeigt einen Knopf <b>Entschlüsseln</b>, solange seine Karte geladen ' +
      'ist; die Nachricht wird dann angezeigt, nicht gespeichert.',
    'help.keys': 'Tasten',
    'help.keys_text': '<kbd>{key_tab}</kbd> erreicht jedes Bedienelement, und <kbd>{key_esc}</kbd> schließt einen Dialog. Die Tastenkürzel:',
    'help.safety': 'Was die Verschlüsselung schützt und was nicht',
    'help.safety_casual': 'Sie verbirgt eine Nachricht vor einem flüchtigen Leser: jemandem, der einen Blick darauf wirft, oder ' +
      'einem Programm, das nach Wörtern sucht.',
    'help.safety_analyst': 'Sie verbirgt sie nicht vor einem entschlossenen Analytiker. Jeder Buchstabe wird immer zum selben ' +
      'Code, und Leerzeichen und Satzzeichen bleiben, wo sie sind; die Muster der Sprache bleiben also ' +
      'erhalten. Wer zählt, wie oft jeder Code vorkommt (Häufigkeitsanalyse), knackt sie, wenn genug Text vorliegt. ' +
      'Vertrauen Sie ihr kein Geheimnis an, das jemand mit Mühe aufdecken würde.',
    'help.safety_key': 'Die Karte ist der einzige Schlüssel. Wer die Karte hat, kann jede damit erstellte Nachricht lesen; ' +
      'ohne sie kann niemand sie entschlüsseln, auch dieses Programm nicht.',
    'help.safety_thread': 'Die Verlaufsdatei enthält Ihre Nachrichten im Klartext neben ihren Ergebnissen. Wer Ihre Dateien ' +
      'lesen kann, kann sie lesen; löschen Sie die Einträge, die Sie nicht aufbewahren möchten, oder wählen ' +
      'Sie <b>Verlauf und Privatsphäre</b> › <b>Nur verschlüsselter Text</b>, um nur den verschlüsselten ' +
      'Text zu behalten.',
    'help.safety_network': 'Das Programm nutzt kein Netzwerk. Nichts verlässt diesen Computer, außer Sie senden es selbst.',
    'privacy.keep_in_thread': 'Im Verlauf aufbewahren',
    'privacy.all': 'Nachricht und Ergebnis',
    'privacy.all_text': 'Die Nachricht, ihr ver- oder entschlüsselter Text, die Zeit und der Fingerabdruck der Karte.',
    'privacy.encoded': 'Nur verschlüsselter Text',
    'privacy.encoded_text': 'Nur der verschlüsselte Text, die Zeit und der Fingerabdruck der Karte. Die Buchstaben A–Z und ' +
      'Ziffern werden nur als ihre Codes aufbewahrt; alles andere in einer Nachricht (Leerzeichen, ' +
      'Satzzeichen, andere Alphabete, Buchstaben mit Akzent) steht unverändert im verschlüsselten Text und ' +
      'wird daher auf die Festplatte geschrieben. Um einen Eintrag wieder zu lesen, braucht es die Karte, ' +
      'die er nennt.',
    'privacy.from_now_on': 'Das gilt für Einträge, die ab jetzt hinzukommen.',
    'privacy.existing': 'Einträge, die schon im Verlauf sind',
    'privacy.convert_button': 'In vorhandenen Einträgen nur verschlüsselten Text behalten…',
    'about.title': 'Über Vestrane Desktop',
    'about.version': 'Version',
    'about.data_folder': 'Datenordner',
    'about.folder_text': 'Der Datenordner enthält den Verlauf (<code>thread.json</code>) und die Einstellungen des Fensters ' +
      '(<code>settings.json</code>). Karten liegen nur dort, wo Sie sie speichern.',
    'about.licence': 'Lizenz',
    'about.licence_text': 'Vestrane Desktop ist freie Software unter der MIT-Lizenz: Sie dürfen es nutzen, kopieren, ändern und ' +
      'weitergeben, und es kommt ohne jede Gewährleistung. Ihr Wortlaut (auf Englisch):',
    'about.credits': 'Mitwirkende',
    'about.credits_text': 'Geschrieben von den Entwicklern von Vestrane Desktop. Es baut auf wxWidgets für sein Fenster auf, ' +
      'auf der Web-Engine des Systems für diese Seite (WebKitGTK unter Linux, WebView2 unter Windows, ' +
      'WKWebView unter macOS) und auf der C++-Standardbibliothek. Seine Zeichentabellen stammen aus der ' +
      'Unicode Character Database.',
    'print.title': 'Schlüssel drucken',
    'print.text': 'Das Blatt enthält die Codes der Karte, ihren Fingerabdruck und das heutige Datum. Fügen Sie nach ' +
      'Belieben eine Beschriftung hinzu, zum Beispiel, wem die Karte gehört.',
    'print.label': 'Beschriftung (optional)',
    'print.go': 'Drucken…',
    'print.printed': 'Gedruckt',
    'ui.map_actions': 'Kartenaktionen',
    'ui.map_grid': 'Karteneinträge: Zeichen und Code',
    'ui.input_placeholder': 'Tippen Sie eine Nachricht oder fügen Sie verschlüsselten Text ein',
    'ui.direction': 'Richtung: Ein Druck wandelt den Text auch gleich um',
    'ui.thread_search': 'Verlauf',
    'ui.search': 'Suchen',
    'ui.search_thread': 'Im Verlauf suchen',
    'ui.thread_list': 'Einträge im Verlauf, älteste zuerst',
  },
});
