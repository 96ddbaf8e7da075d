// French (français).
// Status: complete — the whole page.
(function (catalogue) {
  if (typeof module === 'object' && module.exports) module.exports = catalogue;
  else (self.VestraneCatalogues = self.VestraneCatalogues || {})[catalogue.language] = catalogue;
})({
  language: 'fr',
  name: 'Français',
  dir: 'ltr',
  status: 'complete',
  messages: {
    'quote': '« {text} »',
    'list.more': '{head}, {item}',
    'list.last': '{head} et {item}',
    'list.long_separator': ' ; ',

    'language.label': 'Langue',
    'language.system': 'Celle du système',

    'reply.generate_failed': 'La grille n’a pas pu être créée : {description}',
    'reply.invalid_map': 'La grille n’est pas un JSON valide : {description}',
    'reply.encode_failed': 'Le chiffrement a échoué : {description}',
    'reply.decode_failed': 'Le déchiffrement a échoué : {description}',
    'reply.load_failed': 'Le fichier n’a pas pu être chargé : {description}',
    'reply.read_failed': 'Le fichier n’a pas pu être lu : {description}',
    'reply.save_failed': 'Le fichier n’a pas pu être enregistré : {description}',
    'reply.not_a_map': 'Le fichier ne contient pas de grille valide.',

    'wording.bom': 'Le fichier commence par une marque d’ordre des octets (BOM), qu’un fichier de grille ne peut pas ' +
      'avoir. Enregistrez-le à nouveau en UTF-8 sans BOM',
    'wording.not_utf8': 'Le fichier n’est pas du texte UTF-8 : ce ne peut donc pas être un fichier de grille',
    'wording.call_failed': 'L’appel au programme a échoué : {message}',
    'wording.nothing_to_encode': 'Il n’y avait rien à chiffrer.',
    'wording.nothing_to_decode': 'Il n’y avait rien à déchiffrer.',
    'wording.encoded': 'Chiffré : {input} en entrée, {output} en sortie.',
    'wording.decoded': 'Déchiffré : {input} en entrée, {output} en sortie.',
    'wording.file_encoded': '{source} ({characters}) a été chiffré et enregistré sous {saved}.',
    'wording.file_decoded': '{source} ({characters}) a été déchiffré et enregistré sous {saved}.',
    'wording.characters': { one: '{count} caractère', many: '{count} de caractères', other: '{count} caractères' },

    'drop.nothing': 'Rien de ce qui a été déposé ne peut être chargé. Rien n’a été modifié.',
    'drop.one_at_a_time': 'Déposez un seul fichier de grille à la fois. Rien n’a été modifié.',
    'drop.card': 'C’est une carte de la grille : une image, qui ne peut pas être chargée. Déposez plutôt le fichier de ' +
      'grille (.json) enregistré avec elle. Rien n’a été modifié.',
    'drop.not_a_map_file': 'Seul un fichier de grille (.json) peut être chargé ici. Rien n’a été modifié.',
    'drop.question_open': 'Répondez d’abord à la question posée. Rien n’a été modifié.',

    'thread_notice.unreadable': 'Le fil enregistré n’a pas pu être lu',
    'thread_notice.kept': 'Son fichier a été conservé tel quel sous le nom {name} dans le dossier de données du programme. Les ' +
      'nouvelles entrées commencent un nouveau fil.',
    'thread_notice.not_kept': 'Son fichier n’a pas pu être mis de côté, rien n’est donc enregistré par-dessus : les nouvelles ' +
      'entrées restent dans cette fenêtre.',

    'save.map.saved': 'Enregistré sous {name}.',
    'save.map.cancelled': 'Aucun fichier choisi. Le fichier de grille n’a pas été enregistré.',
    'save.map.failed': 'Fichier de grille non enregistré : {reason}',
    'save.card.saved': 'Carte enregistrée sous {name}.',
    'save.card.cancelled': 'Aucun fichier choisi. La carte n’a pas été enregistrée.',
    'save.card.failed': 'Carte non enregistrée : {reason}',
    'save.export.saved': 'Fil exporté sous {name}.',
    'save.export.cancelled': 'Aucun fichier choisi. Le fil n’a pas été exporté.',
    'save.export.failed': 'Fil non exporté : {reason}',

    'map_check.letters_missing': {
      one: 'La lettre {list} n’a pas de code : le chiffrement la laisse telle quelle.',
      many: 'Les lettres {list} n’ont pas de code : le chiffrement les laisse telles quelles.',
      other: 'Les lettres {list} n’ont pas de code : le chiffrement les laisse telles quelles.',
    },
    'map_check.digits_missing': {
      one: 'Le chiffre {list} n’a pas de code : le chiffrement le laisse tel quel, et le déchiffrement peut le lire comme le début d’un code.',
      many: 'Les chiffres {list} n’ont pas de code : le chiffrement les laisse tels quels, et le déchiffrement peut les lire comme le début d’un code.',
      other: 'Les chiffres {list} n’ont pas de code : le chiffrement les laisse tels quels, et le déchiffrement peut les lire comme le début d’un code.',
    },
    'map_check.key_foreign': 'La clé {key} ne fait pas partie de A–Z et 0–9 : le chiffrement ne l’utilise jamais, mais le ' +
      'déchiffrement l’écrit partout où son code apparaît.',
    'map_check.kind.number': 'un nombre',
    'map_check.kind.true': 'true',
    'map_check.kind.false': 'false',
    'map_check.kind.null': 'null',
    'map_check.kind.array': 'une liste',
    'map_check.kind.object': 'un objet',
    'map_check.kind.other': 'autre chose',
    'map_check.code_nested': 'Le code de {key} est {kind}, pas du texte : aucun texte ne peut être déchiffré avec cette grille, et ' +
      'les messages qui contiennent {key} ne peuvent pas être chiffrés.',
    'map_check.code_not_text': 'Le code de {key} est {kind}, pas du texte : les messages qui contiennent {key} ne peuvent pas être ' +
      'chiffrés, et le déchiffrement ne le trouve jamais.',
    'map_check.code_empty': 'Le code de {key} est vide : le chiffrement retire {key} du texte.',
    'map_check.code_length': {
      one: 'Le code de {key}, {code}, a {count} caractère : le déchiffrement ne trouve que des codes de 2 à 4 caractères.',
      many: 'Le code de {key}, {code}, a {count} de caractères : le déchiffrement ne trouve que des codes de 2 à 4 caractères.',
      other: 'Le code de {key}, {code}, a {count} caractères : le déchiffrement ne trouve que des codes de 2 à 4 caractères.',
    },
    'map_check.code_characters': 'Le code de {key}, {code}, contient d’autres caractères que a–z et 0–9 : le déchiffrement peut ne pas ' +
      'le trouver, ou le trouver dans les caractères mêmes du message.',
    'map_check.more_notes': {
      one: 'Les entrées après les {limit} premières ont encore {count} remarque des types ci-dessus.',
      many: 'Les entrées après les {limit} premières ont encore {count} de remarques des types ci-dessus.',
      other: 'Les entrées après les {limit} premières ont encore {count} remarques des types ci-dessus.',
    },
    'map_check.code_shared': '{keys} ont le même code {code} : le déchiffrement donne toujours {last}.',
    'map_check.key_with_code': '{key}, {code}',
    'map_check.code_begins_one': 'Le code de {key}, {code}, est le début du code de {other} : là où les deux conviennent, le déchiffrement lit {reads}.',
    'map_check.and_more': { one: '{list} et {count} autre', many: '{list} et {count} d’autres', other: '{list} et {count} autres' },
    'map_check.code_begins_many': 'Le code de {key}, {code}, est le début des codes de {others} : là où l’un d’eux convient, le ' +
      'déchiffrement le lit, et non {key}.',
    'map_check.card_code_not_text': 'le code de {key} n’est pas du texte.',
    'map_check.card_key_character': 'une clé contient {character}, qu’une carte (SVG) ne peut pas contenir.',
    'map_check.card_code_character': 'le code de {key} contient {character}, qu’une carte (SVG) ne peut pas contenir.',

    'zoom.done': 'Zoom {percent}.',
    'zoom.failed': 'La page n’a pas pu être zoomée à {percent}.',

    'closing.title': 'Fermer Vestrane ?',
    'closing.map_unsaved': 'La grille ({fingerprint}) n’a pas été enregistrée comme fichier de grille : sans elle, les messages ' +
      'chiffrés avec elle ne peuvent pas être déchiffrés.',
    'closing.thread_unstored': 'Le fil n’a pas pu être enregistré : les entrées ajoutées dans cette fenêtre seront perdues.',
    'closing.save_map': 'Enregistrer le fichier de grille…',
    'closing.close_anyway': 'Fermer quand même',
    'closing.cancel': 'Annuler',
    'closing.stays_open': 'La fenêtre reste ouverte.',
    'closing.failed': 'La fenêtre n’a pas pu être fermée',

    'search.count': '{shown} sur {all}',

    'privacy.none_keep': 'Aucune entrée du fil ne garde de message.',
    'privacy.some_keep': {
      one: '{count} entrée garde son message dans le fil.',
      many: '{count} entrées gardent leur message dans le fil.',
      other: '{count} entrées gardent leur message dans le fil.',
    },

    'about.version_unknown': 'inconnue',
    'about.folder_default': 'le dossier .vestrane de votre dossier personnel',

    'key_sheet.title': 'Grille de chiffrement Vestrane',
    'key_sheet.warning': 'Cette grille est votre SEULE clé. Conservez-la en lieu sûr.',
    'key_sheet.date': '{day} {month} {year}',
    'key_sheet.no_entries': 'Cette grille n’a aucune entrée : il n’y a donc pas de clé à imprimer.',
    'key_sheet.too_many': {
      one: 'Cette grille a {count} entrée ; une feuille de clé en contient au plus {most}. Enregistrez plutôt le fichier de grille.',
      many: 'Cette grille a {count} entrées ; une feuille de clé en contient au plus {most}. Enregistrez plutôt le fichier de grille.',
      other: 'Cette grille a {count} entrées ; une feuille de clé en contient au plus {most}. Enregistrez plutôt le fichier de grille.',
    },

    'thread.encoded': 'Chiffré',
    'thread.decoded': 'Déchiffré',
    'thread.not_a_list': 'le fil enregistré n’est pas une liste',

    'export.title': 'Fil de Vestrane Desktop',
    'export.exported': { one: 'Exporté le {time}, {count} entrée.', many: 'Exporté le {time}, {count} entrées.', other: 'Exporté le {time}, {count} entrées.' },
    'export.unknown': '{number}. Une entrée sous une forme que cette version ne connaît pas :',
    'export.heading.encode.full': '{number}. Chiffré (message et résultat) le {time} avec la grille {map}',
    'export.heading.encode.encoded_only': '{number}. Chiffré (texte chiffré seul) le {time} avec la grille {map}',
    'export.heading.decode.full': '{number}. Déchiffré (message et résultat) le {time} avec la grille {map}',
    'export.heading.decode.encoded_only': '{number}. Déchiffré (texte chiffré seul) le {time} avec la grille {map}',
    'export.message': 'Message :',
    'export.encoded_text': 'Texte chiffré :',
    'export.message_not_kept': 'Message : non conservé ; déchiffrez le texte chiffré avec la grille {map}.',
    'export.empty': 'Le fil est vide.',

    'entry_name.unknown.entry': 'Entrée {number}, sous une forme que cette version ne connaît pas',
    'entry_name.unknown.delete': 'Supprimer l’entrée {number}, sous une forme que cette version ne connaît pas',
    'entry_name.encode.entry': 'Entrée {number}, chiffrée à {when}',
    'entry_name.encode.entry_encoded_only': 'Entrée {number}, chiffrée à {when}, texte chiffré seul',
    'entry_name.encode.copy_output': 'Copier le résultat de l’entrée {number}, chiffrée à {when}',
    'entry_name.encode.copy_encoded': 'Copier le texte chiffré de l’entrée {number}, chiffrée à {when}',
    'entry_name.encode.delete': 'Supprimer l’entrée {number}, chiffrée à {when}',
    'entry_name.encode.decode': 'Déchiffrer l’entrée {number}, chiffrée à {when}',
    'entry_name.decode.entry': 'Entrée {number}, déchiffrée à {when}',
    'entry_name.decode.entry_encoded_only': 'Entrée {number}, déchiffrée à {when}, texte chiffré seul',
    'entry_name.decode.copy_output': 'Copier le résultat de l’entrée {number}, déchiffrée à {when}',
    'entry_name.decode.copy_encoded': 'Copier le texte chiffré de l’entrée {number}, déchiffrée à {when}',
    'entry_name.decode.delete': 'Supprimer l’entrée {number}, déchiffrée à {when}',
    'entry_name.decode.decode': 'Déchiffrer l’entrée {number}, déchiffrée à {when}',

    'undo.cleared': { one: 'Fil vidé ({count} entrée).', many: 'Fil vidé ({count} entrées).', other: 'Fil vidé ({count} entrées).' },
    'undo.entry_deleted': 'Entrée supprimée.',
    'undo.deleted': { one: '{count} entrée supprimée.', many: '{count} entrées supprimées.', other: '{count} entrées supprimées.' },

    'app.title': 'Vestrane Desktop',

    'map.kept': 'Cette grille est conservée dans un fichier de grille.',
    'map.card_only': 'Sa carte est enregistrée, mais une carte est une image et ne peut pas être rechargée : enregistrez aussi le fichier de grille.',
    'map.not_saved': 'Cette grille n’a pas encore été enregistrée.',
    'map.fingerprint_hint': 'La même grille montre toujours la même empreinte : comparez-la avec celle de votre correspondant.',
    'map.cell_code': 'code',
    'map.cell_see_notes': '(voir les remarques sous la grille)',
    'map.more_cells': { one: '+{count} autre', many: '+{count} autres', other: '+{count} autres' },
    'map.grid_name': { one: 'Entrées de la grille, {count}, caractère et code', many: 'Entrées de la grille, {count}, caractère et code', other: 'Entrées de la grille, {count}, caractère et code' },
    'map.check_empty': 'Cette grille n’a aucune entrée : le chiffrement laisse chaque caractère tel quel.',
    'map.check_title': 'Cette grille n’a pas la forme d’une grille générée. Le texte déchiffré peut différer du message pour ces raisons :',
    'map.more_notes': { one: 'et {count} autre remarque du même genre.', many: 'et {count} autres remarques du même genre.', other: 'et {count} autres remarques du même genre.' },

    'message.no_map': 'Créez ou chargez d’abord une grille.',
    'message.no_text': 'Saisissez ou collez d’abord un texte.',
    'message.output_stale': 'Le résultat n’est pas encore à jour ; ces boutons le mettent d’abord à jour.',
    'message.no_map_yet': 'Il n’y a pas encore de grille : créez une nouvelle grille ou chargez d’abord un fichier de grille.',
    'message.not_text_reply': 'le programme a répondu autre chose que du texte',
    'message.changed_meanwhile': 'Le texte a changé pendant sa conversion : réessayez.',
    'offer.plain': 'Cela ressemble à un message en clair.',
    'offer.plain_button': 'Le chiffrer plutôt',
    'offer.cipher': 'Cela ressemble à un texte chiffré avec cette grille.',
    'offer.cipher_button': 'Le déchiffrer plutôt',
    'offer.capitals': 'Cela ressemble à un texte chiffré en majuscules.',
    'offer.capitals_button': 'Déchiffrer en minuscules',

    'store.failed': 'Fil non enregistré : {reason}. Vos entrées restent dans cette fenêtre ; elles seront enregistrées à la prochaine modification.',
    'store.not_written': 'Fil non enregistré : le fichier du fil n’a pas pu être écrit. Vos entrées restent dans cette fenêtre ' +
      '; elles seront enregistrées à la prochaine modification.',

    'message.encode.doing': 'Chiffrement…',
    'message.decode.doing': 'Déchiffrement…',
    'message.encode.output': 'Texte chiffré',
    'message.decode.output': 'Message déchiffré',
    'message.encode.stale': 'Le résultat vient d’un texte, d’un sens ou d’une grille précédents : Copier, Mettre en entrée et ' +
      'Ajouter au fil chiffrent d’abord le texte.',
    'message.decode.stale': 'Le résultat vient d’un texte, d’un sens ou d’une grille précédents : Copier, Mettre en entrée et ' +
      'Ajouter au fil déchiffrent d’abord le texte.',
    'message.live_no_map': 'Créez ou chargez une grille pour chiffrer et déchiffrer.',
    'message.encode.live_off': 'Le résultat en direct est désactivé : appuyez sur Chiffrer.',
    'message.decode.live_off': 'Le résultat en direct est désactivé : appuyez sur Déchiffrer.',
    'message.encode.live_waits': 'Pour un texte aussi long, le résultat en direct attend : appuyez sur Chiffrer.',
    'message.decode.live_waits': 'Pour un texte aussi long, le résultat en direct attend : appuyez sur Déchiffrer.',
    'message.encode.live_on': 'En direct : le texte est chiffré pendant la saisie.',
    'message.decode.live_on': 'En direct : le texte est déchiffré pendant la saisie.',
    'message.output_placeholder': 'Le texte chiffré ou déchiffré s’affiche ici.',
    'message.result_empty': 'Le résultat est vide.',
    'message.output_preview': {
      one: 'Affichage des {shown} premiers caractères sur {count}. Copier, Mettre en entrée et Ajouter au fil prennent le texte entier.',
      many: 'Affichage des {shown} premiers caractères sur {count}. Copier, Mettre en entrée et Ajouter au fil prennent le texte entier.',
      other: 'Affichage des {shown} premiers caractères sur {count}. Copier, Mettre en entrée et Ajouter au fil prennent le texte entier.',
    },
    'message.output_too_long': 'Ce résultat est trop long pour être montré code par code.',
    'message.output_no_pieces': 'Ce résultat ne peut pas être montré code par code.',
    'message.inspect_encoded': 'Chaque bloc ombré est un code : pointez-le, ou passez de l’un à l’autre avec ← →, pour voir son caractère.',
    'message.inspect_decoded': 'Pointez un caractère, ou passez de l’un à l’autre avec ← →, pour voir son code.',
    'message.no_codes': 'Aucun code de cette grille n’a été trouvé dans le texte.',
    'message.code_stands_for': '« {code} » représente « {key} » ({number} sur {all})',
    'message.read_from_code': '« {key} » a été lu dans le code « {code} » ({number} sur {all})',
    'message.encode.type_first': 'Saisissez ou collez un texte à chiffrer.',
    'message.decode.type_first': 'Saisissez ou collez un texte à déchiffrer.',
    'message.encode.not_done': 'Le texte n’a pas été chiffré',
    'message.decode.not_done': 'Le texte n’a pas été déchiffré',
    'message.copied': 'Résultat copié.',
    'message.copy_failed': 'Le résultat n’a pas pu être copié. Sélectionnez-le et appuyez sur {key_ctrl}+C.',
    'message.held': {
      one: 'Ce texte a {count} caractère ; la zone en montre les {shown} premiers. Chaque action prend le texte entier ; Suppr l’efface.',
      many: 'Ce texte a {count} caractères ; la zone en montre les {shown} premiers. Chaque action prend le texte entier ; Suppr l’efface.',
      other: 'Ce texte a {count} caractères ; la zone en montre les {shown} premiers. Chaque action prend le texte entier ; Suppr l’efface.',
    },
    'message.paste_ignored': 'Un second collage, fait avant que le premier ne s’affiche, a été ignoré.',
    'message.pasted': { one: '{count} caractère collé.', many: '{count} caractères collés.', other: '{count} caractères collés.' },
    'message.pasted_one_ignored': {
      one: '{count} caractère collé. Un second collage, fait avant que le premier ne s’affiche, a été ignoré.',
      many: '{count} caractères collés. Un second collage, fait avant que le premier ne s’affiche, a été ignoré.',
      other: '{count} caractères collés. Un second collage, fait avant que le premier ne s’affiche, a été ignoré.',
    },
    'message.pasting': { one: 'Collage de {count} caractère…', many: 'Collage de {count} caractères…', other: 'Collage de {count} caractères…' },
    'message.held_cleared': 'Le long texte a été effacé.',
    'message.held_typing': 'La zone montre une partie d’un long texte : appuyez sur Suppr pour l’effacer, ou collez pour le compléter.',
    'message.encode.output_is_input': 'Le résultat est maintenant l’entrée, à chiffrer.',
    'message.decode.output_is_input': 'Le résultat est maintenant l’entrée, à déchiffrer.',
    'message.live_turned_on': 'Résultat en direct activé.',
    'message.live_turned_off': 'Résultat en direct désactivé.',
    'message.now_lower_case': 'Le texte est maintenant déchiffré en minuscules.',
    'message.encode.now': 'Chiffrement en cours.',
    'message.decode.now': 'Déchiffrement en cours.',

    'thread.empty_all': 'Aucune entrée pour l’instant. Après un chiffrement ou un déchiffrement, « Ajouter au fil » garde ici ' +
      'le message et son résultat, même après un redémarrage.',
    'thread.empty_encoded_only': 'Aucune entrée pour l’instant. Après un chiffrement ou un déchiffrement, « Ajouter au fil » garde ici ' +
      'le texte chiffré, même après un redémarrage ; le message n’est pas conservé.',
    'thread.show_earlier': 'Afficher les entrées précédentes',
    'thread.show_later': 'Afficher les entrées suivantes',
    'thread.none_of_map_match': 'Aucune entrée de cette grille ne correspond à la recherche.',
    'thread.none_of_map': 'Cette grille n’a aucune entrée dans le fil.',
    'thread.none_match': 'Aucune entrée ne correspond à la recherche.',
    'thread.other': 'Autre',
    'thread.unknown_entry': 'Une entrée sous une forme que cette version ne connaît pas ; elle est conservée telle quelle.',
    'thread.copy': 'Copier',
    'thread.delete': 'Supprimer',
    'thread.decode': 'Déchiffrer',
    'thread.hide': 'Masquer',
    'thread.message': 'Message',
    'thread.encoded_text': 'Texte chiffré',
    'thread.empty_text': '(vide)',
    'thread.text_in_all': {
      one: '{count} caractère en tout ; Copier et Exporter prennent le texte entier.',
      many: '{count} caractères en tout ; Copier et Exporter prennent le texte entier.',
      other: '{count} caractères en tout ; Copier et Exporter prennent le texte entier.',
    },
    'thread.map_label': 'grille',
    'thread.map_other': 'Empreinte de la grille utilisée : pas la grille actuelle',
    'thread.map_used': 'Empreinte de la grille utilisée',
    'thread.kept_encoded_shown': 'Seul le texte chiffré est conservé ; le message est affiché, pas conservé.',
    'thread.kept_encoded_decode': 'Seul le texte chiffré est conservé ; Déchiffrer affiche le message.',
    'thread.kept_encoded_needs_map': 'Seul le texte chiffré est conservé ; le déchiffrer demande la grille {map}.',
    'thread.undo_brings_it': '{done} Annuler la fait revenir.',
    'thread.undo_brings_them': '{done} Annuler les fait revenir.',
    'thread.entry_back': 'L’entrée est revenue.',
    'thread.entries_back': { one: '{count} entrée est revenue.', many: '{count} entrées sont revenues.', other: '{count} entrées sont revenues.' },
    'thread.copied_encoded': 'Texte chiffré de l’entrée copié.',
    'thread.copied_output': 'Résultat de l’entrée copié.',
    'thread.copy_failed': 'L’entrée n’a pas pu être copiée.',
    'thread.message_shown': 'Le message de l’entrée est affiché ; il n’est pas conservé.',
    'thread.all_shown': { one: '{count} entrée affichée.', many: 'Les {count} entrées sont affichées.', other: 'Les {count} entrées sont affichées.' },
    'thread.none_of_matches': { one: 'Aucune entrée sur {count} ne correspond.', many: 'Aucune entrée sur {count} ne correspond.', other: 'Aucune entrée sur {count} ne correspond.' },
    'thread.some_shown': { one: '{shown} entrée sur {count} affichée.', many: '{shown} entrées sur {count} affichées.', other: '{shown} entrées sur {count} affichées.' },

    'sentences.two': '{first} {second}',
    'busy.making_map': 'Création d’une grille…',
    'busy.loading': 'Chargement…',
    'busy.saving': 'Enregistrement…',
    'busy.printing': 'Impression…',
    'busy.exporting': 'Exportation…',
    'busy.encoding_file': 'Chiffrement du fichier…',
    'busy.decoding_file': 'Déchiffrement du fichier…',

    'app.ready': 'Prêt. Créez une nouvelle grille ou chargez un fichier de grille pour commencer.',
    'app.page_fault': 'Un problème est survenu dans la page : {reason}',
    'app.folder_opens': 'Le dossier de données s’ouvre dans le gestionnaire de fichiers.',
    'app.folder_failed': 'Le dossier de données n’a pas pu être ouvert. C’est le dossier .vestrane de votre dossier personnel.',
    'app.map_unchanged': 'La grille actuelle est inchangée.',
    'app.nothing_changed': 'Rien n’a été modifié.',
    'app.map_unreadable': 'Le programme a envoyé une grille illisible.',
    'app.map_kept': 'La grille actuelle est conservée.',
    'app.no_new_map': 'Aucune nouvelle grille n’a été créée',
    'app.new_map_made': 'Nouvelle grille créée, empreinte {fingerprint}. Enregistrez le fichier de grille avant d’échanger des messages.',
    'app.map_not_loaded': 'Le fichier de grille n’a pas été chargé',
    'app.no_file_chosen': 'Aucun fichier choisi.',
    'app.drop_unreadable': 'L’élément déposé n’a pas pu être lu comme un fichier de grille.',
    'app.load_not_map': 'Le programme a répondu au chargement par autre chose qu’une grille.',
    'app.map_loaded': 'Grille chargée, empreinte {fingerprint}.',
    'app.map_loaded_unusual': 'Grille chargée, empreinte {fingerprint}. Elle n’a pas la forme d’une grille générée : voyez les remarques en dessous.',
    'app.no_card': 'Cette grille ne peut pas être dessinée en carte : {problem} Enregistrez plutôt le fichier de grille.',
    'app.card_saved': 'Carte enregistrée.',
    'app.card_is_picture': 'Une carte est une image de la grille : gardez aussi le fichier de grille pour pouvoir la recharger.',
    'app.card_not_saved_either': 'Carte non enregistrée (annulé, ou le fichier n’a pas pu être écrit).',
    'app.card_not_saved': 'Carte non enregistrée',
    'app.map_saved': 'Fichier de grille enregistré.',
    'app.map_not_saved_either': 'Fichier de grille non enregistré (annulé, ou le fichier n’a pas pu être écrit).',
    'app.map_not_saved': 'Fichier de grille non enregistré',
    'app.nothing_to_print': 'Il n’y a pas de grille à imprimer. Créez une nouvelle grille ou chargez d’abord un fichier de grille.',
    'app.not_printed': 'Rien n’a été imprimé.',
    'app.printed': 'Fenêtre d’impression fermée. Une clé imprimée est aussi secrète que le fichier de grille : gardez le papier en lieu sûr.',
    'app.cannot_print': 'La feuille de clé n’a pas pu être imprimée : cette fenêtre ne peut pas imprimer.',
    'app.print_failed': 'La feuille de clé n’a pas été imprimée',
    'app.file_not_encoded': 'Le fichier n’a pas été chiffré',
    'app.file_not_decoded': 'Le fichier n’a pas été déchiffré',
    'app.nothing_saved': 'Rien n’a été enregistré.',
    'app.not_a_summary': 'Le programme a répondu autre chose qu’un résumé du fichier.',
    'app.thread_unreadable': 'Le fil enregistré n’a pas pu être lu, rien n’est donc enregistré pour l’instant : les nouvelles ' +
      'entrées restent dans cette fenêtre.',
    'app.added': { one: 'Ajouté au fil ({count} entrée).', many: 'Ajouté au fil ({count} entrées).', other: 'Ajouté au fil ({count} entrées).' },
    'app.thread_kept': 'Le fil est conservé.',
    'app.thread_cleared': 'Fil vidé. Annuler fait revenir les entrées.',
    'app.entry_not_decoded': 'L’entrée n’a pas été déchiffrée',
    'app.exported': 'Fil exporté.',
    'app.export_no_file': 'Fil non exporté : aucun fichier n’a été choisi.',
    'app.export_failed': 'Fil non exporté',

    'replace.title': 'Remplacer la grille non enregistrée ?',
    'replace.text': 'La grille actuelle ({fingerprint}) n’a pas été enregistrée dans un fichier de grille. Les messages ' +
      'chiffrés avec elle ne peuvent pas être déchiffrés sans elle. {question}',
    'replace.ok': 'Remplacer la grille',
    'replace.save': 'Enregistrer le fichier de grille…',
    'replace.cancel': 'Garder la grille actuelle',
    'replace.new_map': 'Créer quand même une nouvelle grille ?',
    'replace.load': 'Charger quand même la grille depuis le fichier ?',
    'replace.load_dropped': 'Charger quand même la grille depuis le fichier déposé ?',

    'clear.title': 'Vider tout le fil ?',
    'clear.text': {
      one: '{count} entrée sera supprimée. Exportez d’abord le fil si vous voulez en garder une copie.',
      many: 'Les {count} entrées seront supprimées. Exportez d’abord le fil si vous voulez en garder une copie.',
      other: 'Les {count} entrées seront supprimées. Exportez d’abord le fil si vous voulez en garder une copie.',
    },
    'clear.ok': 'Vider le fil',
    'clear.cancel': 'Garder les entrées',

    'privacy.now_encoded_only': 'Les nouvelles entrées ne gardent que le texte chiffré ; le message n’est pas enregistré.',
    'privacy.now_all': 'Les nouvelles entrées gardent le message et son résultat.',
    'privacy.nothing_to_change': 'Aucune entrée ne garde de message : rien à changer.',
    'privacy.convert_title': 'Ne garder que le texte chiffré ?',
    'privacy.convert_text': {
      one: '{count} entrée va perdre son message en clair ; seuls le texte chiffré, l’heure et l’empreinte de la ' +
        'grille restent. C’est irréversible : le message ne revient qu’en déchiffrant avec la grille. ' +
        'Exportez d’abord le fil si vous voulez une copie.',
      many: '{count} entrées vont perdre leur message en clair ; seuls le texte chiffré, l’heure et l’empreinte ' +
        'de la grille restent. C’est irréversible : le message ne revient qu’en déchiffrant avec la grille. ' +
        'Exportez d’abord le fil si vous voulez une copie.',
      other: '{count} entrées vont perdre leur message en clair ; seuls le texte chiffré, l’heure et l’empreinte ' +
        'de la grille restent. C’est irréversible : le message ne revient qu’en déchiffrant avec la grille. ' +
        'Exportez d’abord le fil si vous voulez une copie.',
    },
    'privacy.convert_ok': 'Ne garder que le texte chiffré',
    'privacy.convert_cancel': 'Garder les messages',
    'privacy.convert_cancelled': 'Les entrées restent telles qu’elles étaient.',
    'privacy.converted': { one: '{count} entrée ne garde plus que le texte chiffré.', many: '{count} entrées ne gardent plus que le texte chiffré.', other: '{count} entrées ne gardent plus que le texte chiffré.' },

    'host.not_connected': 'le programme de bureau n’est pas relié à cette page',
    'host.not_offered': 'cette version du programme ne propose pas « {operation} »',

    'ui.skip': 'Aller au message',
    'ui.tagline': 'Grilles de chiffrement et messages, entièrement sur cet ordinateur.',
    'ui.map_heading': 'Grille',
    'ui.fingerprint': 'Empreinte',
    'ui.new_map': 'Nouvelle grille',
    'ui.load_map': 'Charger une grille…',
    'ui.save_card': 'Enregistrer la carte…',
    'ui.save_map': 'Enregistrer la grille…',
    'ui.print_key': 'Imprimer la clé…',
    'ui.no_map': 'Pas encore de grille',
    'ui.no_map_text': 'Créez une nouvelle grille, ou chargez un fichier de grille enregistré par vous ou votre ' +
      'correspondant. Vous avez besoin tous les deux de la même grille.',
    'ui.reminder': 'La grille est la seule clé de ses messages : qui la détient peut les lire, et sans elle ils ne ' +
      'peuvent pas être déchiffrés. Enregistrez-la et gardez-la en lieu sûr.',
    'ui.drop_zone': 'Déposez le fichier de grille (.json) pour le charger',
    'ui.message_heading': 'Message',
    'ui.input_label': 'Texte à chiffrer ou déchiffrer',
    'ui.input_label_short': 'Texte',
    'ui.encode_file': 'Chiffrer un fichier…',
    'ui.decode_file': 'Déchiffrer un fichier…',
    'ui.encode': 'Chiffrer',
    'ui.decode': 'Déchiffrer',
    'ui.live_output': 'En direct',
    'ui.switch': 'Changer',
    'ui.working': 'En cours…',
    'ui.copy': 'Copier',
    'ui.use_output': 'Mettre en entrée',
    'ui.add_to_thread': 'Ajouter au fil',
    'ui.inspector': 'Pointez un code ou un caractère du résultat pour voir ce qu’il représente ; dans le résultat, ← et → passent de l’un à l’autre.',
    'ui.thread_heading': 'Fil',
    'ui.export_thread': 'Exporter…',
    'ui.clear_thread': 'Vider…',
    'ui.only_map': 'Cette grille',
    'ui.oldest': 'Anciennes',
    'ui.newest': 'Récentes',
    'ui.try_again': 'Réessayer',
    'ui.show_in_folder': 'Afficher dans le dossier',
    'ui.dismiss': 'Fermer',
    'ui.undo': 'Annuler',
    'ui.thread_privacy': 'Confidentialité du fil',
    'ui.help': 'Aide',
    'ui.shortcuts': 'Raccourcis clavier',
    'keys.copy': 'Copier le résultat',
    'keys.new_map': 'Nouvelle grille',
    'keys.load_map': 'Charger une grille',
    'keys.save_map': 'Enregistrer la grille',
    'keys.save_card': 'Enregistrer la carte',
    'keys.print': 'Imprimer la clé',
    'keys.or': 'ou',
    'keys.close': 'Fermer la fenêtre',
    'keys.step': 'Dans le résultat : passer d’un code à l’autre',
    'keys.undo': 'Hors du message : annuler une suppression ou un vidage du fil',
    'keys.search': 'Chercher dans le fil (<kbd>{key_esc}</kbd> efface la recherche)',
    'keys.zoom': 'Zoom avant, arrière, normal',
    'keys.tab': 'Passer d’une commande à l’autre',
    'key.ctrl': 'Ctrl',
    'key.shift': 'Maj',
    'key.enter': 'Entrée',
    'key.esc': 'Échap',
    'key.tab': 'Tab',
    'key.f1': 'F1',
    'ui.about': 'À propos',
    'ui.close': 'Fermer',
    'help.make': 'Créer une grille',
    'help.make_text': 'Appuyez sur <b>Nouvelle grille</b>. Chacune des lettres A–Z et des chiffres 0–9 reçoit un code ' +
      'aléatoire de deux à quatre lettres et chiffres. Enregistrez-la tout de suite avec <b>Enregistrer la ' +
      'grille…</b> : la grille est la seule clé de vos messages, et le programme n’en garde aucune copie.',
    'help.share': 'La partager',
    'help.share_text': 'Donnez le fichier de grille à votre correspondant, par un moyen de confiance. Il l’ouvre avec ' +
      '<b>Charger une grille…</b> ou le dépose sur la fenêtre. <b>Enregistrer la carte…</b> enregistre une ' +
      'image de la grille, à regarder ; seul le fichier de grille se recharge. <b>Imprimer la clé…</b> ' +
      'imprime les codes avec l’empreinte, la date et une étiquette de votre choix sur une simple page, à ' +
      'remettre sur papier ; le papier est aussi secret que le fichier de grille et, comme la carte, il ne ' +
      'peut pas être rechargé.',
    'help.share_check': 'Vérifiez ensuite ensemble l’<b>empreinte</b> affichée à côté de la grille : lisez-la à voix haute au ' +
      'téléphone ou en personne, pas dans le message qui a apporté le fichier. La même grille donne ' +
      'toujours la même empreinte : si les vôtres concordent, vous avez la même grille et personne ne l’a ' +
      'modifiée en chemin. Elle ne dit pas qui a créé la grille.',
    'help.encode': 'Chiffrer',
    'help.encode_text': 'Saisissez ou collez le message et appuyez sur <b>Chiffrer</b>. Les lettres passent en majuscules, ' +
      'chaque lettre et chaque chiffre devient son code, et tout le reste (espaces, ponctuation, autres ' +
      'caractères) est recopié tel quel. <b>Copier</b> le texte chiffré et envoyez-le comme vous voulez. ' +
      'Pour un fichier texte entier, appuyez sur <b>Chiffrer un fichier…</b> : choisissez le fichier, puis ' +
      'où enregistrer le texte chiffré.',
    'help.decode': 'Déchiffrer',
    'help.decode_text': 'Chargez la grille avec laquelle le texte a été chiffré, collez le texte chiffré et appuyez sur ' +
      '<b>Déchiffrer</b>. Seule cette grille rend le message ; une autre grille donne un texte sans aucun ' +
      'sens. <b>Déchiffrer un fichier…</b> fait de même pour un fichier texte chiffré.',
    'help.thread': 'Le fil',
    'help.thread_text': '<b>Ajouter au fil</b> garde le message, son résultat, l’heure et l’empreinte de la grille. Le fil ' +
      'est enregistré dans le dossier de données après chaque modification et revient au démarrage suivant. ' +
      '<b>Supprimer</b> et <b>Vider…</b> peuvent être annulés un moment avec <b>Annuler</b> ; ' +
      '<b>Exporter…</b> écrit le fil dans un fichier texte.',
    'help.thread_privacy': '<b>Confidentialité du fil</b> (dans la barre d’état) règle ce que le fil garde : le message et son ' +
      'résultat, ou le texte chiffré seul. Une entrée qui ne garde que le texte chiffré montre un bouton ' +
      '<b>Déchiffrer</b> tant que sa grille est chargée ; le message est alors affiché, pas enregistré.',
    'help.keys': 'Touches',
    'help.keys_text': '<kbd>{key_tab}</kbd> atteint chaque commande et <kbd>{key_esc}</kbd> ferme une fenêtre de dialogue. Les raccourcis :',
    'help.safety': 'Ce que le chiffrement protège, et ce qu’il ne protège pas',
    'help.safety_casual': 'Il cache un message à un lecteur de passage : quelqu’un qui y jette un œil, ou un programme qui cherche des mots.',
    'help.safety_analyst': 'Il ne le cache pas à un analyste déterminé. Chaque lettre devient toujours le même code, et les ' +
      'espaces et la ponctuation restent en place : les motifs de la langue demeurent. Compter la fréquence ' +
      'de chaque code (analyse de fréquences) le casse, avec assez de texte. Ne lui confiez pas un secret ' +
      'que quelqu’un chercherait à percer.',
    'help.safety_key': 'La grille est la seule clé. Qui détient la grille peut lire chaque message fait avec elle ; sans ' +
      'elle, personne ne peut les déchiffrer, pas même ce programme.',
    'help.safety_thread': 'Le fichier du fil contient vos messages en clair à côté de leurs résultats. Quiconque peut lire vos ' +
      'fichiers peut le lire ; supprimez les entrées que vous ne voulez pas garder, ou choisissez ' +
      '<b>Confidentialité du fil</b> › <b>Texte chiffré seul</b> pour ne garder que le texte chiffré.',
    'help.safety_network': 'Le programme n’utilise aucun réseau. Rien ne quitte cet ordinateur, sauf si vous l’envoyez vous-même.',
    'privacy.keep_in_thread': 'Garder dans le fil',
    'privacy.all': 'Message et résultat',
    'privacy.all_text': 'Le message, son texte chiffré ou déchiffré, l’heure et l’empreinte de la grille.',
    'privacy.encoded': 'Texte chiffré seul',
    'privacy.encoded_text': 'Seulement le texte chiffré, l’heure et l’empreinte de la grille. Les lettres A–Z et les chiffres ne ' +
      'sont gardés que sous forme de leurs codes ; tout le reste d’un message (espaces, ponctuation, autres ' +
      'alphabets, lettres accentuées) fait partie tel quel du texte chiffré, et est donc écrit sur le ' +
      'disque. Relire une entrée demande la grille qu’elle nomme.',
    'privacy.from_now_on': 'Cela s’applique aux entrées ajoutées à partir de maintenant.',
    'privacy.existing': 'Entrées déjà dans le fil',
    'privacy.convert_button': 'Ne garder que le texte chiffré des entrées existantes…',
    'about.title': 'À propos de Vestrane Desktop',
    'about.version': 'Version',
    'about.data_folder': 'Dossier de données',
    'about.folder_text': 'Le dossier de données contient le fil (<code>thread.json</code>) et les réglages de la fenêtre ' +
      '(<code>settings.json</code>). Les grilles ne sont que là où vous les enregistrez.',
    'about.licence': 'Licence',
    'about.licence_text': 'Vestrane Desktop est un logiciel libre sous licence MIT : vous pouvez l’utiliser, le copier, le ' +
      'modifier et le partager, et il est fourni sans aucune garantie. Son texte (en anglais) :',
    'about.credits': 'Remerciements',
    'about.credits_text': 'Écrit par les développeurs de Vestrane Desktop. Il s’appuie sur wxWidgets pour sa fenêtre, sur le ' +
      'moteur web du système pour cette page (WebKitGTK sous Linux, WebView2 sous Windows, WKWebView sous ' +
      'macOS) et sur la bibliothèque standard C++. Ses tables de caractères sont tirées de la Unicode ' +
      'Character Database.',
    'print.title': 'Imprimer la clé',
    'print.text': 'La feuille contient les codes de la grille, son empreinte et la date du jour. Ajoutez une étiquette ' +
      'si vous le souhaitez, par exemple à qui appartient la grille.',
    'print.label': 'Étiquette (facultative)',
    'print.go': 'Imprimer…',
    'print.printed': 'Imprimée le',
    'ui.map_actions': 'Actions sur la grille',
    'ui.map_grid': 'Entrées de la grille : caractère et code',
    'ui.input_placeholder': 'Saisissez un message, ou collez un texte chiffré',
    'ui.direction': 'Sens : appuyer sur l’un convertit aussi le texte tout de suite',
    'ui.thread_search': 'Fil',
    'ui.search': 'Chercher',
    'ui.search_thread': 'Chercher dans le fil',
    'ui.thread_list': 'Entrées du fil, les plus anciennes d’abord',
  },
});
