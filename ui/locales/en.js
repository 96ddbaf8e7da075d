// English: the page's own language and the fallback for every other.
// Status: complete for the scripts moved to the catalogue so far.
(function (catalogue) {
  if (typeof module === 'object' && module.exports) module.exports = catalogue;
  else (self.VestraneCatalogues = self.VestraneCatalogues || {})[catalogue.language] = catalogue;
})({
  language: 'en',
  name: 'English',
  dir: 'ltr',
  status: 'complete',
  messages: {
    'quote': '“{text}”',
    'list.more': '{head}, {item}',
    'list.last': '{head} and {item}',
    'list.long_separator': '; ',

    'language.label': 'Language',
    'language.system': 'Same as the system',

    'reply.generate_failed': 'Failed to generate map: {description}',
    'reply.invalid_map': 'Invalid cipher map JSON: {description}',
    'reply.encode_failed': 'Encoding failed: {description}',
    'reply.decode_failed': 'Decoding failed: {description}',
    'reply.load_failed': 'Failed to load file: {description}',
    'reply.read_failed': 'Failed to read file: {description}',
    'reply.save_failed': 'Failed to save file: {description}',
    'reply.not_a_map': 'File does not contain a valid cipher map object.',

    'wording.bom': 'The file begins with a byte order mark (BOM), which a map file may not have. Save it again as UTF-8 without a BOM',
    'wording.not_utf8': 'The file is not UTF-8 text, so it cannot be a map file',
    'wording.call_failed': 'The call to the program failed: {message}',
    'wording.nothing_to_encode': 'There was nothing to encode.',
    'wording.nothing_to_decode': 'There was nothing to decode.',
    'wording.encoded': 'Encoded {input} into {output}.',
    'wording.decoded': 'Decoded {input} into {output}.',
    'wording.file_encoded': 'Encoded {source} ({characters}) and saved it as {saved}.',
    'wording.file_decoded': 'Decoded {source} ({characters}) and saved it as {saved}.',
    'wording.characters': { one: '{count} character', other: '{count} characters' },

    'drop.nothing': 'Nothing that can be loaded was dropped. Nothing was changed.',
    'drop.one_at_a_time': 'Drop one map file at a time. Nothing was changed.',
    'drop.card': 'That is a map card: a picture of the map, which cannot be loaded. Drop the map file (.json) saved with it instead. Nothing was changed.',
    'drop.not_a_map_file': 'Only a map file (.json) can be loaded here. Nothing was changed.',
    'drop.question_open': 'Answer the open question first. Nothing was changed.',

    'thread_notice.unreadable': 'The stored thread could not be read',
    'thread_notice.kept': 'Its file was kept, unchanged, as {name} in the program’s data folder. New entries start a new thread.',
    'thread_notice.not_kept': 'Its file could not be kept aside, so nothing is stored over it: new entries stay in this window.',

    'save.map.saved': 'Saved as {name}.',
    'save.map.cancelled': 'No file chosen. The map file was not saved.',
    'save.map.failed': 'Map file not saved: {reason}',
    'save.card.saved': 'Card saved as {name}.',
    'save.card.cancelled': 'No file chosen. The card was not saved.',
    'save.card.failed': 'Card not saved: {reason}',
    'save.export.saved': 'Thread exported as {name}.',
    'save.export.cancelled': 'No file chosen. The thread was not exported.',
    'save.export.failed': 'Thread not exported: {reason}',

    'map_check.letters_missing': {
      one: 'The letter {list} has no code: encoding leaves it as it is.',
      other: 'The letters {list} have no code: encoding leaves them as they are.',
    },
    'map_check.digits_missing': {
      one: 'The digit {list} has no code: encoding leaves it as it is, and decoding may read it as the start of a code.',
      other: 'The digits {list} have no code: encoding leaves them as they are, and decoding may read them as the start of a code.',
    },
    'map_check.key_foreign': 'The key {key} is not one of A–Z and 0–9: encoding never uses it, but decoding writes it wherever its code appears.',
    'map_check.kind.number': 'a number',
    'map_check.kind.true': 'true',
    'map_check.kind.false': 'false',
    'map_check.kind.null': 'null',
    'map_check.kind.array': 'a list',
    'map_check.kind.object': 'an object',
    'map_check.kind.other': 'not text',
    'map_check.code_nested': 'The code of {key} is {kind}, not text: no text can be decoded with this map, and messages that hold {key} cannot be encoded.',
    'map_check.code_not_text': 'The code of {key} is {kind}, not text: messages that hold {key} cannot be encoded, and decoding never finds it.',
    'map_check.code_empty': 'The code of {key} is empty: encoding drops {key} from the text.',
    'map_check.code_length': {
      one: 'The code of {key}, {code}, has {count} character: decoding only finds codes of 2 to 4 characters.',
      other: 'The code of {key}, {code}, has {count} characters: decoding only finds codes of 2 to 4 characters.',
    },
    'map_check.code_characters': 'The code of {key}, {code}, holds characters other than a–z and 0–9: decoding may not find it, or may find it in the message’s own characters.',
    'map_check.more_notes': {
      one: 'The entries after the first {limit} have {count} more note of the kinds above.',
      other: 'The entries after the first {limit} have {count} more notes of the kinds above.',
    },
    'map_check.code_shared': '{keys} share the code {code}: decoding always gives {last}.',
    'map_check.key_with_code': '{key}, {code}',
    'map_check.code_begins_one': 'The code of {key}, {code}, begins the code of {other}: where both fit, decoding reads {reads}.',
    'map_check.and_more': { one: '{list} and {count} more', other: '{list} and {count} more' },
    'map_check.code_begins_many': 'The code of {key}, {code}, begins the codes of {others}: where one of those fits, decoding reads it, not {key}.',
    'map_check.card_code_not_text': 'the code of {key} is not text.',
    'map_check.card_key_character': 'a key holds {character}, which a card (SVG) cannot hold.',
    'map_check.card_code_character': 'the code of {key} holds {character}, which a card (SVG) cannot hold.',

    'zoom.done': 'Zoom {percent}.',
    'zoom.failed': 'The page could not be zoomed to {percent}.',

    'closing.title': 'Close Vestrane?',
    'closing.map_unsaved': 'The map ({fingerprint}) has not been saved as a map file: messages encoded with it cannot be decoded without it.',
    'closing.thread_unstored': 'The thread could not be stored: entries added in this window will be lost.',
    'closing.save_map': 'Save map file…',
    'closing.close_anyway': 'Close anyway',
    'closing.cancel': 'Cancel',
    'closing.stays_open': 'The window stays open.',
    'closing.failed': 'The window could not be closed',

    'search.count': '{shown} of {all}',

    'privacy.none_keep': 'No entry in the thread keeps a message.',
    'privacy.some_keep': {
      one: '{count} entry keeps its message in the thread.',
      other: '{count} entries keep their message in the thread.',
    },

    'about.version_unknown': 'not known',
    'about.folder_default': 'the folder .vestrane in your home folder',

    'key_sheet.title': 'Vestrane Cipher Map',
    'key_sheet.warning': 'This map is your ONLY key. Save it securely.',
    'key_sheet.date': '{day} {month} {year}',
    'key_sheet.no_entries': 'This map has no entries, so there is no key to print.',
    'key_sheet.too_many': {
      one: 'This map has {count} entry; a key sheet holds at most {most}. Save the map file instead.',
      other: 'This map has {count} entries; a key sheet holds at most {most}. Save the map file instead.',
    },


    'thread.encoded': 'Encoded',
    'thread.decoded': 'Decoded',
    'thread.not_a_list': 'the stored thread is not a list',

    'export.title': 'Vestrane Desktop thread',
    'export.exported': { one: 'Exported {time}, {count} entry.', other: 'Exported {time}, {count} entries.' },
    'export.unknown': '{number}. An entry in a form this version does not know:',
    'export.heading.encode.full': '{number}. Encoded (message and result) on {time} with the map {map}',
    'export.heading.encode.encoded_only': '{number}. Encoded (encoded text only) on {time} with the map {map}',
    'export.heading.decode.full': '{number}. Decoded (message and result) on {time} with the map {map}',
    'export.heading.decode.encoded_only': '{number}. Decoded (encoded text only) on {time} with the map {map}',
    'export.message': 'Message:',
    'export.encoded_text': 'Encoded text:',
    'export.message_not_kept': 'Message: not kept; decode the encoded text with the map {map}.',
    'export.empty': 'The thread is empty.',

    'entry_name.unknown.entry': 'Entry {number}, of a form this version does not know',
    'entry_name.unknown.delete': 'Delete entry {number}, of a form this version does not know',
    'entry_name.encode.entry': 'Entry {number}, encoded at {when}',
    'entry_name.encode.entry_encoded_only': 'Entry {number}, encoded at {when}, encoded text only',
    'entry_name.encode.copy_output': 'Copy the output of entry {number}, encoded at {when}',
    'entry_name.encode.copy_encoded': 'Copy the encoded text of entry {number}, encoded at {when}',
    'entry_name.encode.delete': 'Delete entry {number}, encoded at {when}',
    'entry_name.encode.decode': 'Decode entry {number}, encoded at {when}',
    'entry_name.decode.entry': 'Entry {number}, decoded at {when}',
    'entry_name.decode.entry_encoded_only': 'Entry {number}, decoded at {when}, encoded text only',
    'entry_name.decode.copy_output': 'Copy the output of entry {number}, decoded at {when}',
    'entry_name.decode.copy_encoded': 'Copy the encoded text of entry {number}, decoded at {when}',
    'entry_name.decode.delete': 'Delete entry {number}, decoded at {when}',
    'entry_name.decode.decode': 'Decode entry {number}, decoded at {when}',

    'undo.cleared': { one: 'Thread cleared ({count} entry).', other: 'Thread cleared ({count} entries).' },
    'undo.entry_deleted': 'Entry deleted.',
    'undo.deleted': { one: '{count} entry deleted.', other: '{count} entries deleted.' },


    'app.title': 'Vestrane Desktop',

    'map.kept': 'This map is kept in a map file.',
    'map.card_only': 'Its card is saved, but a card is a picture and cannot be loaded again: save the map file too.',
    'map.not_saved': 'This map has not been saved yet.',
    'map.fingerprint_hint': 'The same map always shows the same fingerprint: compare it with your correspondent’s.',
    'map.cell_code': 'code',
    'map.cell_see_notes': '(see the notes below the map)',
    'map.more_cells': { one: '+{count} more', other: '+{count} more' },
    'map.grid_name': { one: 'Map entries, {count}, character and code', other: 'Map entries, {count}, character and code' },
    'map.check_empty': 'This map has no entries: encoding leaves every character as it is.',
    'map.check_title': 'This map is not shaped like a generated one. Decoded text may differ from the message because of:',
    'map.more_notes': { one: 'and {count} more note of the same kinds.', other: 'and {count} more notes of the same kinds.' },


    'message.no_map': 'Make or load a map first.',
    'message.no_text': 'Type or paste a text first.',
    'message.output_stale': 'The output is not up to date yet; these update it first.',
    'message.no_map_yet': 'There is no map yet: make a new map or load a map file first.',
    'message.not_text_reply': 'the program answered with something other than text',
    'message.changed_meanwhile': 'The text changed while it was converted: try again.',
    'offer.plain': 'This looks like a plain message.',
    'offer.plain_button': 'Encode it instead',
    'offer.cipher': 'This looks like encoded text of this map.',
    'offer.cipher_button': 'Decode it instead',
    'offer.capitals': 'This looks like encoded text with capitals.',
    'offer.capitals_button': 'Decode as lower case',


    'store.failed': 'Thread not saved: {reason}. Your entries stay in this window; they are saved with the next change.',
    'store.not_written': 'Thread not saved: the thread file could not be written. Your entries stay in this window; they are saved with the next change.',
  },
});
